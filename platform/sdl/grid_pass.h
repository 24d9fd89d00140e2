#pragma once
// Draws the cells GridCells found in three draw calls whose cost follows the pixels the grid covers
// far more than the number of cubes:
// - the gems, writing the depth of the facet each pixel meets: with few gems one triangle per gem
//   around it, whose pixels meet that gem alone; with many (where so many small triangles cost
//   more than the pixels) the back faces of the slab the gems lie in, whose pixels walk the view
//   ray through the few cells it crosses there (a data texture);
// - the cube faces turned toward the eye: one quad over the grid's top (or bottom) and strips
//   along the rows and columns for the sides (none where a touching cube hides them), whose
//   pixels look up the one cell they lie on (no walk);
// - the labels: a band per row in the labels' plane, just over that row's inked boxes, blended
//   over the faces it lies in front of.
// The gems go first, so the faces and labels they hide fail the depth test before shading.
#include <limits>
#include <string>
#include <vector>

#include "engine/math.h"
#include "platform/sdl/gl_functions.h"
#include "platform/sdl/grid_cells.h"
#include "platform/sdl/label_sheet.h"

namespace platform {

struct GridPassConfig {
  // More gems than this are drawn by the slab; 0: the default. kNoSlab: never (the slab is not
  // readied either): the software WebGL of a browser takes minutes to build the slab's shader.
  int max_gem_triangles = 0;
  static constexpr int kNoSlab = std::numeric_limits<int>::max();
  // Labels whose ink is smaller on the screen than `label_fade_from` pixels high are not drawn,
  // and fade in up to `label_fade_to`: too small to read, they would only speckle the cubes.
  float label_fade_from = 0, label_fade_to = 0;  // 0: the defaults
};

class GridPass {
 public:
  // Above this many gems the slab costs less than a triangle per gem (the gems' share of
  // BM_RenderLabelledGrid: 342 gems 1.0 ms as triangles against 2.3 as the slab, 5,461 gems 3.8
  // against 2.7).
  static constexpr int kDefaultMaxGemTriangles = 2048;
  static constexpr float kDefaultLabelFadeFrom = 6, kDefaultLabelFadeTo = 8;

  explicit GridPass(const GlFunctions& gl, GridPassConfig config = {});
  ~GridPass();
  GridPass(const GridPass&) = delete;
  GridPass& operator=(const GridPass&) = delete;
  // False (with the reason) when the shaders did not build.
  bool ready(std::string& error) const;
  bool ready() const { return gem_programs_[0] && gem_programs_[1] && face_program_ && label_program_; }

  // Uploads the rows of `cells` that changed and draws the grid through `view_proj`, seen from
  // `eye`, lit from `to_light`, on a screen `screen_height` pixels high. Returns the draw calls
  // made (0 when there is no grid).
  int draw(GridCells& cells, LabelSheet& sheet, const engine::Mat4& view_proj, engine::Vec3 eye,
           engine::Vec3 to_light, int screen_height);
  // Before the first draw(): runs each of the grid's shaders once on a dot at the middle of the
  // screen, against textures of the kinds draw() binds (and makes the label sheet's mipmaps
  // once), so what the driver builds on first use falls here rather than on the first frame of
  // a level. Call with the scene's depth state set, before the frame's clear.
  void warm(LabelSheet& sheet);
  // The label heights, in screen pixels, below which labels are not drawn and above which they are whole.
  float fade_from() const { return fade_from_; }
  float fade_to() const { return fade_to_; }
  // Triangles the last draw sent: the gems' (one each, or the slab's box), the faces turned
  // toward the eye and the label bands.
  int triangles() const { return triangles_; }

 private:
  // What every grid shader is told: the view and light, and where the cells lie.
  struct CellUniforms {
    GLint view_proj, eye, to_light, origin, pitch, cells;
  };
  struct GemUniforms {
    CellUniforms cell;
    GLint gem_offset, gem_radius, gem_scale, box_min, box_max, cell_data;
  };
  struct FaceUniforms {
    CellUniforms cell;
    GLint cube_half, cube_across, cell_px, faces;
  };
  struct LabelUniforms {
    CellUniforms cell;
    GLint uv_per_cell, lod_at_one, ink_px, fade, cell_data, labels, label_info;
  };
  CellUniforms cell_uniforms(GLuint program) const;
  void set(const CellUniforms& u, const GridForm& f, const engine::Mat4& view_proj, engine::Vec3 eye,
           engine::Vec3 to_light) const;
  void upload(GridCells& cells);
  // Rows [first, last) of the face texture from the cells (the whole texture made anew when
  // `whole`).
  void upload_faces(const GridCells& cells, int first, int last, bool whole);
  // The cells holding a gem, three times each (a triangle's corners), in gems_vbo_.
  void list_gems(const GridCells& cells);
  // The quads of the faces that `eye` sees through `view_proj`, nearest first, as triangles in
  // faces_vbo_: a side only over runs of cubes where no cube touching it hides it, nor one in
  // front across a gap too narrow on the screen to show.
  void build_faces(const GridCells& cells, engine::Vec3 eye, const engine::Mat4& view_proj, float focal, float height);
  // The rows' label boxes: where each row's labels sample, and its tallest label's ink.
  void build_labels(const GridCells& cells, const LabelSheet& sheet);
  // A quad per row in the labels' plane around its boxes, in labels_vbo_, for the rows whose
  // labels can be seen from this view.
  void send_label_bands(const GridCells& cells, const engine::Mat4& view_proj, float focal, float height);

  const GlFunctions& gl_;
  std::string error_;
  GLuint gem_programs_[2] = {0, 0}, face_program_ = 0, label_program_ = 0;  // gems: triangles, slab
  GLuint gems_vao_ = 0, gems_vbo_ = 0, box_vao_ = 0, box_vbo_ = 0, faces_vao_ = 0, faces_vbo_ = 0, labels_vao_ = 0,
         labels_vbo_ = 0, cell_texture_ = 0, face_texture_ = 0;
  GemUniforms gem_u_[2]{};
  int max_gem_triangles_;
  FaceUniforms face_u_{};
  LabelUniforms label_u_{};
  uint64_t form_version_ = ~0ull;
  // What the face buffer was built for.
  uint64_t faces_form_ = ~0ull;
  engine::Mat4 faces_view_{};
  engine::Vec3 faces_eye_{};
  float faces_focal_ = 0;
  int face_vertices_ = 0;
  std::vector<float> face_data_;
  // The cells changed since the faces and the label bands were built.
  bool faces_stale_ = true, labels_stale_ = true;
  uint64_t labels_sheet_ = ~0ull;  // the label sheet's version they were built for
  struct LabelRow {
    float x_lo = 0, x_hi = 0, z_lo = 0, z_hi = 0;
    float ink = 0;  // the tallest label's ink, world units along the label's up
  };
  std::vector<LabelRow> label_rows_;
  engine::Mat4 label_bands_for_{};  // the view the bands were sent for
  bool bands_stale_ = true;
  float fade_from_, fade_to_;
  int label_vertices_ = 0;
  std::vector<float> label_data_;
  std::vector<float> gem_cells_;  // column, row of each gem
  std::vector<uint8_t> face_texels_;  // RGBA a cell, as kFaceFragment reads them
  int triangles_ = 0;
};

}  // namespace platform
