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
  // GLSL constants kGemMin, kGemMax and functions
  //   float gem_hit(vec3 eye, vec3 d, vec3 centre, vec3 scale)  entry distance along d, -1: a miss
  //   float gem_hit_facet(vec3 eye, vec3 d, vec3 centre, vec3 scale, out vec3 n)
  //                                                             the same, n: the entry facet's normal
  //   vec3 gem_normal(vec3 p)                                    facet normal at p (mesh units)
  // with the facets as literals: a loop over an array would be indexed lane by lane by the
  // software rasteriser, several times slower. Needs a constant kFar.
  std::string glsl() const;
  // GLSL constant array kGemCorner[kGemCorners]: the corners, for a vertex shader to fit around.
  std::string corners_glsl() const;
};

}  // namespace platform
