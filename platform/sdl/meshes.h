#pragma once
// Unit meshes (about 1 x 1 x 1, centred on the origin) for the MeshRenderer kinds, as flat
// triangle lists of position + normal. Every triangle (a, b, c) has cross(b - a, c - a) pointing
// out of the mesh (the quad's toward -z).
#include <vector>

#include "engine/math.h"
#include "engine/render.h"

namespace platform {

struct MeshVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
};

// Triangles of `kind`: cube, a faceted gem, a UV sphere, a quad facing -z, a capped cylinder.
std::vector<MeshVertex> build_mesh(engine::MeshKind kind);

inline constexpr int kMeshKindCount = 5;

}  // namespace platform
