#pragma once
// The gem mesh as the ray-casting shaders see it: its facet planes (the mesh is convex) and its
// bounds, and the GLSL that meets a ray with it, so a gem drawn by either shader looks like the
// instanced mesh.
#include <array>
#include <string>
#include <vector>

#include "engine/math.h"

namespace platform {

struct GemShape {
  std::vector<std::array<float, 4>> planes;  // outward normal, distance from the centre
  engine::Vec3 min, max;                     // bounds, mesh units
  float radius = 0;                          // of the sphere around the centre holding it
  std::vector<engine::Vec3> corners;         // its distinct vertices, mesh units

  // The shape of build_mesh(MeshKind::gem).
  static const GemShape& get();
  // GLSL constants kGemMin, kGemMax, kGemNormal[] (the planes' normals) and
  //   float gem_enter(vec3 o, vec3 ld, out int facet)
  // which meets the ray o + t * ld (mesh units, ld of any length) with the gem at the origin:
  // the entry's t, -1 for a miss, and `facet` the index of the plane it enters by. The facets
  // are literals: a loop over an array would be indexed lane by lane by the software
  // rasteriser, several times slower.
  std::string glsl() const;
  // GLSL constant array kGemCorner[kGemCorners]: the corners, for a vertex shader to fit around.
  std::string corners_glsl() const;
};

}  // namespace platform
