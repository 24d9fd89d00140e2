#pragma once
// The 3D part of a frame: the grid of labelled cubes and their gems as surfaces (GridPass),
// every other MeshRenderer instanced (one draw per mesh kind) and every other Label3D's glyphs
// instanced from the glyph atlas (one draw for all labels).
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/world.h"
#include "platform/sdl/gl_functions.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/frame_stats.h"
#include "platform/sdl/glyph_atlas.h"
#include "platform/sdl/grid_cells.h"
#include "platform/sdl/grid_pass.h"
#include "platform/sdl/label_sheet.h"
#include "platform/sdl/meshes.h"

namespace platform {

struct ScenePassOptions {
  bool grid = true;       // false: every mesh and label instanced
  int grid_min_cubes = 0;  // see GridCells::Config
  int grid_max_gem_triangles = 0;  // see GridPassConfig
  float label_fade_from = 0, label_fade_to = 0;  // see GridPassConfig; the instanced labels fade alike
};

class ScenePass {
 public:
  ScenePass(const GlFunctions& gl, GlyphAtlas& atlas, AtlasTexture& atlas_texture, ScenePassOptions options = {});
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;
  // False (with the reason) when the shaders did not build.
  bool ready(std::string& error) const;

  // Draws the world's meshes and labels (in `font_path`; none when empty) through
  // `view_proj`. Returns the number of draw calls.
  int draw(engine::World& world, const engine::Mat4& view_proj, engine::Vec3 eye, const std::string& font_path);
  const SceneCounts& counts() const { return counts_; }
  // Readies the grid's shaders (GridPass::warm) unless a grid was drawn already; once.
  void warm_grid();

 private:
  struct MeshBuffers {
    GLuint vao = 0, vertices = 0, instances = 0;
    int vertex_count = 0;
  };
  struct MeshUniforms {
    GLint view_proj, to_light, eye;
  };
  void set_state();
  int draw_meshes();
  // The labels left to instance, those too small on the screen to read faded out.
  int draw_labels(const std::string& font_path, const engine::Mat4& view_proj, int screen_height);

  const GlFunctions& gl_;
  GlyphAtlas& atlas_;
  AtlasTexture& atlas_texture_;
  std::string error_;
  ScenePassOptions options_;
  GLuint mesh_program_ = 0, label_program_ = 0;
  MeshUniforms mesh_u_{};
  GLint label_view_proj_ = -1, label_atlas_ = -1;
  std::array<MeshBuffers, kMeshKindCount> meshes_{};
  GLuint label_vao_ = 0, label_corners_ = 0, label_instances_ = 0;
  GridCells cells_;
  LabelSheet sheet_;
  GridPass grid_;
  bool grid_warm_ = false;  // the grid's shaders were run once
  // This frame's meshes and labels the grid does not draw (empty between frames; kept for the
  // capacity).
  std::vector<const engine::MeshRenderer*> meshes_left_;
  std::vector<const engine::Label3D*> labels_left_;
  std::array<std::vector<float>, kMeshKindCount> opaque_, blended_, uploaded_;
  std::vector<float> merged_, glyph_instances_;
  SceneCounts counts_;
  std::unordered_map<std::string, TextLayout> label_layouts_;
  uint64_t layout_generation_ = 0;
  std::string layout_font_;
};

}  // namespace platform
