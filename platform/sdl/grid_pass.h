#pragma once
// Draws the cells GridCells found in one draw call: the back faces of the box around the grid,
// whose fragment shader walks the view ray through the cells (a data texture) and shades the
// first cube face or gem facet it meets, with the label of a top face laid over it. The cost
// follows the pixels the grid covers, not the number of cubes.
#include <string>

#include "engine/math.h"
#include "platform/sdl/gl_functions.h"
#include "platform/sdl/grid_cells.h"
#include "platform/sdl/label_sheet.h"

namespace platform {

class GridPass {
 public:
  explicit GridPass(const GlFunctions& gl);
  ~GridPass();
  GridPass(const GridPass&) = delete;
  GridPass& operator=(const GridPass&) = delete;
  // False (with the reason) when the shader did not build.
  bool ready(std::string& error) const;

  // Uploads the rows of `cells` that changed and draws the grid through `view_proj`, seen from
  // `eye`, lit from `to_light`. Returns the draw calls made (0 when there is no grid).
  int draw(GridCells& cells, LabelSheet& sheet, const engine::Mat4& view_proj, engine::Vec3 eye,
           engine::Vec3 to_light);
  // Triangles the last draw sent (the box's back faces).
  int triangles() const { return triangles_; }

 private:
  struct Uniforms {
    GLint view_proj, eye, to_light, origin, pitch, cells, box_min, box_max, cube_half;
    GLint gem_offset, gem_scale;
    GLint label_y, label_axes, slot_size, cell_data, labels, label_info;
  };
  void upload(GridCells& cells);

  const GlFunctions& gl_;
  std::string error_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, cell_texture_ = 0;
  Uniforms u_{};
  uint64_t form_version_ = ~0ull;
  int triangles_ = 0;
};

}  // namespace platform
