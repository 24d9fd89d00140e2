/*
 * Builds the vertex lists of the unit meshes, with no index buffer: a corner shared by several
 * triangles is written out again for each of them. build_mesh picks the builder for a kind. The
 * cube, gem and quad go through flat_triangle, which derives one normal from the winding, while
 * the sphere and cylinder write their own normals so that curved sides shade smoothly. Corner
 * order therefore matters twice: it decides which side back-face culling keeps and, for flat
 * faces, where the normal points.
 */
#include "platform/sdl/meshes.h"

#include <numbers>

namespace platform {
namespace {

using engine::Vec3;
constexpr float kPi = std::numbers::pi_v<float>;

// One flat-shaded triangle; its normal is cross(b - a, c - a).
void flat_triangle(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c) {
  Vec3 n = engine::normalized(engine::cross(b - a, c - a));
  out.push_back({a, n});
  out.push_back({b, n});
  out.push_back({c, n});
}

// Splits the quad along a-c, so the corners must go round its edge in order and lie in one plane;
// otherwise the two halves overlap or get different normals.
void flat_quad(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  flat_triangle(out, a, b, c);
  flat_triangle(out, a, c, d);
}

std::vector<MeshVertex> cube() {
  std::vector<MeshVertex> v;
  const float h = 0.5f;
  Vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
               {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
  flat_quad(v, p[0], p[3], p[2], p[1]);  // -z
  flat_quad(v, p[4], p[5], p[6], p[7]);  // +z
  flat_quad(v, p[0], p[4], p[7], p[3]);  // -x
  flat_quad(v, p[1], p[2], p[6], p[5]);  // +x
  flat_quad(v, p[3], p[7], p[6], p[2]);  // +y
  flat_quad(v, p[0], p[1], p[5], p[4]);  // -y
  return v;
}

// A cut gem: a flat table on top, an eight-sided crown down to the girdle, a pointed pavilion.
std::vector<MeshVertex> gem() {
  std::vector<MeshVertex> v;
  const int sides = 8;
  const float table_r = 0.28f, girdle_r = 0.5f, table_y = 0.3f, girdle_y = 0.05f, tip_y = -0.5f;
  auto ring = [&](float r, float y, int i, float twist) {
    float a = 2 * kPi * (float(i) + twist) / sides;
    return Vec3{r * std::cos(a), y, r * std::sin(a)};
  };
  Vec3 top{0, table_y, 0}, tip{0, tip_y, 0};
  // The table ring is turned half a step against the girdle: for i = 0, t0 stands at 22.5 degrees,
  // midway between g0 at 0 and g1 at 45.
  for (int i = 0; i < sides; ++i) {
    Vec3 t0 = ring(table_r, table_y, i, 0.5f), t1 = ring(table_r, table_y, i + 1, 0.5f);
    Vec3 g0 = ring(girdle_r, girdle_y, i, 0), g1 = ring(girdle_r, girdle_y, i + 1, 0);
    flat_triangle(v, top, t1, t0);   // table
    flat_triangle(v, t0, t1, g1);    // crown facets: a kite split in two
    flat_triangle(v, t0, g1, g0);
    flat_triangle(v, g0, g1, tip);   // pavilion
  }
  return v;
}

std::vector<MeshVertex> sphere() {
  std::vector<MeshVertex> v;
  const int rings = 12, segments = 20;
  auto at = [&](int r, int s) {
    float theta = kPi * float(r) / rings, phi = 2 * kPi * float(s) / segments;
    Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    return MeshVertex{n * 0.5f, n};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // At the top pole, r = 0, a and d coincide, so triangle a, d, c has no area and covers no
      // pixels.
      MeshVertex a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      v.insert(v.end(), {a, c, b, a, d, c});
    }
  return v;
}

std::vector<MeshVertex> quad() {
  std::vector<MeshVertex> v;
  flat_quad(v, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
  return v;
}

std::vector<MeshVertex> cylinder() {
  std::vector<MeshVertex> v;
  const int segments = 24;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * float(i) / segments, a1 = 2 * kPi * float(i + 1) / segments;
    Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
    Vec3 b0 = n0 * 0.5f + Vec3{0, -0.5f, 0}, b1 = n1 * 0.5f + Vec3{0, -0.5f, 0};
    Vec3 t0 = n0 * 0.5f + Vec3{0, 0.5f, 0}, t1 = n1 * 0.5f + Vec3{0, 0.5f, 0};
    // Side normals point straight out from the axis; the caps repeat the rim points with vertical
    // normals, which keeps the edge sharp.
    v.insert(v.end(), {{b0, n0}, {t0, n0}, {t1, n1}, {b0, n0}, {t1, n1}, {b1, n1}});
    v.insert(v.end(), {{{0, 0.5f, 0}, {0, 1, 0}}, {t1, {0, 1, 0}}, {t0, {0, 1, 0}}});
    v.insert(v.end(), {{{0, -0.5f, 0}, {0, -1, 0}}, {b0, {0, -1, 0}}, {b1, {0, -1, 0}}});
  }
  return v;
}

}  // namespace

std::vector<MeshVertex> build_mesh(engine::MeshKind kind) {
  switch (kind) {
    case engine::MeshKind::cube: return cube();
    case engine::MeshKind::gem: return gem();
    case engine::MeshKind::sphere: return sphere();
    case engine::MeshKind::quad: return quad();
    case engine::MeshKind::cylinder: return cylinder();
  }
  // Reached only by a value that matches no case above, which gets a cube.
  return cube();
}

}  // namespace platform
