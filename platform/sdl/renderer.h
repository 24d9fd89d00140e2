#pragma once
// The OpenGL 3.3 renderer of a world: clears with the main camera's background, draws the
// scene's meshes and labels through the camera, then the UI. Draw calls don't grow with the
// number of objects: three for a grid of labelled cubes (faces, label bands, gems), one per other
// mesh kind, one for the other labels, one for the UI (and two more for each picture too large for
// the UI's atlas pages that comes between others).
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "platform/sdl/frame_stats.h"
#include "platform/sdl/glyph_source.h"

namespace platform {

struct RendererOptions {
  bool grid = true;        // false: the grid of cubes is instanced like every other mesh
  int grid_min_cubes = 0;  // cubes a grid needs before it is drawn as one surface; 0: the default
  int grid_max_gem_triangles = 0;  // see GridPassConfig
  float label_fade_from = 0, label_fade_to = 0;  // see GridPassConfig; labels of every kind
};

class GlRenderer {
 public:
  // A renderer on the GL context current on this thread (OpenGL 3.3 core or OpenGL ES 3.0 /
  // WebGL 2), its text from `glyphs` (null: no text); null, and a log line, when it can't be built
  // (missing functions, shaders that don't compile).
  static std::unique_ptr<GlRenderer> create(engine::Log& log, void* (*get_proc)(const char*),
                                            std::shared_ptr<GlyphSource> glyphs, RendererOptions options = {});
  ~GlRenderer();

  // Draws one frame of `world` at world.screen()'s size into the current framebuffer. The
  // second frame also readies the shaders of a grid not drawn yet.
  void draw(engine::World& world);
  // Waits until the GPU has finished the frame (for timing).
  void finish() const;
  // Draw calls of the last frame.
  int draw_calls() const { return stats_.draw_calls; }
  const FrameStats& stats() const { return stats_; }
  // The last drawn frame as a texture (top row first), before it is presented.
  std::shared_ptr<engine::Texture> read_frame() const;
  // Writes the last drawn frame as a PNG at `path`, in place (desktop builds); empty, or why not.
  std::string save_png(const std::string& path) const;

 private:
  struct Parts;
  explicit GlRenderer(engine::Log& log);
  engine::Log& log_;
  std::unique_ptr<Parts> parts_;
  FrameStats stats_;
  int width_ = 0, height_ = 0;
  long frames_ = 0;
};

}  // namespace platform
