#include "platform/sdl/gem_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/sdl/meshes.h"

namespace platform {
namespace {

GemShape make() {
  GemShape s;
  std::vector<MeshVertex> gem = build_mesh(engine::MeshKind::gem);
  s.min = s.max = gem.empty() ? engine::Vec3{} : gem[0].position;
  for (size_t i = 0; i + 2 < gem.size(); i += 3) {
    engine::Vec3 a = gem[i].position, b = gem[i + 1].position, c = gem[i + 2].position;
    engine::Vec3 n = engine::normalized(engine::cross(b - a, c - a));
    float dist = engine::dot(n, a);
    bool known = false;
    for (const auto& p : s.planes)
      known = known || std::fabs(p[0] - n.x) + std::fabs(p[1] - n.y) + std::fabs(p[2] - n.z) + std::fabs(p[3] - dist) < 1e-5f;
    if (!known) s.planes.push_back({n.x, n.y, n.z, dist});
  }
  for (const MeshVertex& v : gem) {
    s.min = {std::min(s.min.x, v.position.x), std::min(s.min.y, v.position.y), std::min(s.min.z, v.position.z)};
    s.max = {std::max(s.max.x, v.position.x), std::max(s.max.y, v.position.y), std::max(s.max.z, v.position.z)};
    s.radius = std::max(s.radius, engine::length(v.position));
    bool known = false;
    for (const engine::Vec3& c : s.corners) known = known || engine::length(c - v.position) < 1e-6f;
    if (!known) s.corners.push_back(v.position);
  }
  return s;
}

std::string literal(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", double(v));
  std::string t = b;
  return t.find_first_of(".e") == std::string::npos ? t + ".0" : t;
}

std::string literal(engine::Vec3 v) { return "vec3(" + literal(v.x) + ", " + literal(v.y) + ", " + literal(v.z) + ")"; }

}  // namespace

const GemShape& GemShape::get() {
  static const GemShape shape = make();
  return shape;
}

std::string GemShape::glsl() const {
  std::string out = "const vec3 kGemMin = " + literal(min) + ";\n";
  out += "const vec3 kGemMax = " + literal(max) + ";\n";
  // Distances along the ray: the entry is the latest facet it enters by, the exit the earliest
  // it leaves by; every facet is a few selects, with no branch. The second function also keeps
  // the entry facet's normal, for less than finding it again afterwards costs.
  for (bool facet : {false, true}) {
    out += facet ? "float gem_hit_facet(vec3 eye, vec3 d, vec3 centre, vec3 scale, out vec3 n) {\n"
                 : "float gem_hit(vec3 eye, vec3 d, vec3 centre, vec3 scale) {\n";
    out += R"(  vec3 o = (eye - centre) / scale, ld = d / scale;
  float t0 = -kFar, t1 = kFar, den, dist, t;
  bool outside = false, enter;
)";
    if (facet) out += "  n = vec3(0.0, 1.0, 0.0);\n";
    for (const auto& p : planes) {
      std::string nx = literal(p[0]), ny = literal(p[1]), nz = literal(p[2]);
      out += "  den = " + nx + " * ld.x + " + ny + " * ld.y + " + nz + " * ld.z;\n";
      out += "  dist = " + nx + " * o.x + " + ny + " * o.y + " + nz + " * o.z - " + literal(p[3]) + ";\n";
      out += "  t = -dist / den;\n";
      out += "  enter = den < 0.0 && t > t0;\n";
      if (facet) out += "  n = enter ? vec3(" + nx + ", " + ny + ", " + nz + ") : n;\n";
      out += "  t0 = enter ? t : t0;\n";
      out += "  t1 = den > 0.0 ? min(t1, t) : t1;\n";
      out += "  outside = outside || (den == 0.0 && dist > 0.0);\n";
    }
    out += "  return outside || t0 < 0.0 || t0 > t1 ? -1.0 : t0;\n}\n\n";
  }
  out += R"(// The facet a point on the gem lies on: the plane it is farthest out of.
vec3 gem_normal(vec3 p) {
  float best = -kFar, e;
  vec3 n = vec3(0.0, 1.0, 0.0);
)";
  for (const auto& p : planes) {
    std::string nx = literal(p[0]), ny = literal(p[1]), nz = literal(p[2]);
    out += "  e = " + nx + " * p.x + " + ny + " * p.y + " + nz + " * p.z - " + literal(p[3]) + ";\n";
    out += "  n = e > best ? vec3(" + nx + ", " + ny + ", " + nz + ") : n; best = max(best, e);\n";
  }
  out += "  return n;\n}\n";
  return out;
}

std::string GemShape::corners_glsl() const {
  std::string out = "const int kGemCorners = " + std::to_string(corners.size()) + ";\nconst vec3 kGemCorner[kGemCorners] = vec3[](";
  for (size_t i = 0; i < corners.size(); ++i)
    out += (i ? ", " : "") + literal(corners[i]);
  return out + ");\n";
}

}  // namespace platform
