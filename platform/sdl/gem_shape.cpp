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
  const int n = int(planes.size());
  std::string out = "const vec3 kGemMin = " + literal(min) + ";\n";
  out += "const vec3 kGemMax = " + literal(max) + ";\n";
  out += "const vec3 kGemNormal[" + std::to_string(std::max(n, 1)) + "] = vec3[](";
  for (int i = 0; i < n; ++i) out += (i ? ", " : "") + literal(engine::Vec3{planes[i][0], planes[i][1], planes[i][2]});
  if (n == 0) out += "vec3(0.0, 1.0, 0.0)";
  out += ");\n";
  // A cut gem's facets come in rings whose normals share a height and point along a few
  // directions across: each plane's dot products are then one multiply-add on a shared
  // projection, not three. Directions that differ only in sign share one.
  struct Across {
    float x, z;
  };
  std::vector<Across> across;
  std::vector<float> heights;
  std::vector<int> across_of(planes.size(), -1), height_of(planes.size());
  std::vector<float> reach(planes.size(), 0);
  for (int i = 0; i < n; ++i) {
    const auto& p = planes[i];
    const float r = std::hypot(p[0], p[2]);
    if (r > 1e-6f) {
      const float x = p[0] / r, z = p[2] / r;
      for (size_t k = 0; k < across.size() && across_of[i] < 0; ++k) {
        if (std::fabs(across[k].x - x) + std::fabs(across[k].z - z) < 1e-5f) across_of[i] = int(k), reach[i] = r;
        if (std::fabs(across[k].x + x) + std::fabs(across[k].z + z) < 1e-5f) across_of[i] = int(k), reach[i] = -r;
      }
      if (across_of[i] < 0) {
        across.push_back({x, z});
        across_of[i] = int(across.size()) - 1;
        reach[i] = r;
      }
    }
    height_of[i] = -1;
    for (size_t k = 0; k < heights.size(); ++k)
      if (std::fabs(heights[k] - p[1]) < 1e-6f) height_of[i] = int(k);
    if (height_of[i] < 0) {
      heights.push_back(p[1]);
      height_of[i] = int(heights.size()) - 1;
    }
  }
  // Along the ray the entry is the latest plane it enters by, the exit the earliest it leaves by.
  // Each distance is kept as a fraction (numerator, denominator > 0) and compared by cross
  // multiplying: a division per plane costs more than the multiplies. Every plane is a few
  // selects, with no branch. An exit through a plane the ray runs along outside of (den 0,
  // dist > 0) reads as minus infinity: a miss.
  out += R"(float gem_enter(vec3 o, vec3 ld, out int facet) {
  float entry = -1e30, entry_per = 1.0, exit = 1e30, exit_per = 1.0, at = 0.0, den, dist;
  bool enter, leave;
)";
  for (size_t k = 0; k < across.size(); ++k) {
    const std::string x = literal(across[k].x), z = literal(across[k].z), K = std::to_string(k);
    out += "  float ld" + K + " = " + x + " * ld.x + " + z + " * ld.z;\n";
    out += "  float o" + K + " = " + x + " * o.x + " + z + " * o.z;\n";
  }
  for (size_t k = 0; k < heights.size(); ++k) {
    const std::string y = literal(heights[k]), K = std::to_string(k);
    out += "  float ld_y" + K + " = " + y + " * ld.y, o_y" + K + " = " + y + " * o.y;\n";
  }
  for (int i = 0; i < n; ++i) {
    const std::string Y = std::to_string(height_of[i]), d = literal(planes[i][3]);
    if (across_of[i] < 0) {
      out += "  den = ld_y" + Y + ";\n  dist = o_y" + Y + " - " + d + ";\n";
    } else {
      const std::string A = std::to_string(across_of[i]), r = literal(reach[i]);
      out += "  den = " + r + " * ld" + A + " + ld_y" + Y + ";\n";
      out += "  dist = " + r + " * o" + A + " + (o_y" + Y + " - " + d + ");\n";
    }
    out += "  enter = den < 0.0 && dist * entry_per + entry * den > 0.0;\n";
    out += "  at = enter ? " + std::to_string(i) + ".0 : at;\n";
    out += "  entry = enter ? dist : entry;\n  entry_per = enter ? -den : entry_per;\n";
    out += "  leave = den >= 0.0 && dist * exit_per + exit * den > 0.0;\n";
    out += "  exit = leave ? -dist : exit;\n  exit_per = leave ? den : exit_per;\n";
  }
  out += R"(  facet = int(at);
  return entry < 0.0 || entry * exit_per > exit * entry_per ? -1.0 : entry / entry_per;
}
)";
  return out;
}

std::string GemShape::corners_glsl() const {
  std::string out = "const int kGemCorners = " + std::to_string(corners.size()) + ";\nconst vec3 kGemCorner[kGemCorners] = vec3[](";
  for (size_t i = 0; i < corners.size(); ++i)
    out += (i ? ", " : "") + literal(corners[i]);
  return out + ");\n";
}

}  // namespace platform
