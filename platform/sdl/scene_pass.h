#pragma once
// The 3D part of a frame: MeshRenderer meshes instanced (one draw per mesh kind) and every
// Label3D's glyphs instanced from the glyph atlas (one draw for all labels).
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/world.h"
#include "platform/sdl/gl_functions.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/glyph_atlas.h"
#include "platform/sdl/meshes.h"

namespace platform {

class ScenePass {
 public:
  ScenePass(const GlFunctions& gl, GlyphAtlas& atlas, AtlasTexture& atlas_texture);
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;
  // False (with the reason) when the shaders did not build.
  bool ready(std::string& error) const;

  // Draws the world's meshes and labels (in `font_path`; none when empty) through
  // `view_proj`. Returns the number of draw calls.
  int draw(engine::World& world, const engine::Mat4& view_proj, engine::Vec3 eye, const std::string& font_path);

 private:
  struct MeshBuffers {
    GLuint vao = 0, vertices = 0, instances = 0;
    int vertex_count = 0;
  };
  int draw_meshes(engine::World& world);
  int draw_labels(engine::World& world, const std::string& font_path);

  const GlFunctions& gl_;
  GlyphAtlas& atlas_;
  AtlasTexture& atlas_texture_;
  std::string error_;
  GLuint mesh_program_ = 0, label_program_ = 0;
  std::array<MeshBuffers, kMeshKindCount> meshes_{};
  GLuint label_vao_ = 0, label_corners_ = 0, label_instances_ = 0;
  std::array<std::vector<float>, kMeshKindCount> opaque_, blended_;
  std::vector<float> merged_, glyph_instances_;
  std::unordered_map<std::string, TextLayout> label_layouts_;
  uint64_t layout_generation_ = 0;
  std::string layout_font_;
};

}  // namespace platform
