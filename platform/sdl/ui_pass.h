#pragma once
// The UI on top of the scene: images, raw images, texts and button states of every canvas in
// the UI model's draw order (rectangles and clips as the hit test sees them). One draw samples
// the glyph atlas, the texture cache's pages and one picture of its own, and quads are cut to
// their clip rectangles here, so a draw ends only where the next picture of its own begins; text
// layouts kept while they are used.
#include <optional>
#include <string>
#include <vector>

#include "engine/world.h"
#include "platform/sdl/gl_functions.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/glyph_atlas.h"
#include "platform/sdl/text_layouts.h"
#include "platform/sdl/texture_cache.h"

namespace platform {

class UiPass {
 public:
  UiPass(const GlFunctions& gl, GlyphAtlas& atlas, AtlasTexture& atlas_texture, TextureCache& textures);
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;
  bool ready(std::string& error) const;
  // Draws the UI of `world` over the frame (texts in `font_path` unless they name a font; none
  // when both are empty). Returns the number of draw calls.
  int draw(engine::World& world, const std::string& font_path);

 private:
  struct Batch {
    GLuint own = 0;  // the picture of its own it samples, 0: none yet
    int first = 0, count = 0;
  };
  // An axis-aligned quad: corner (x0, y0) samples (u0, v0), corner (x1, y1) samples (u1, v1).
  struct Quad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
  };
  // What a quad samples: the glyph atlas, a page of the texture cache, or a picture of its own.
  struct Source {
    float layer = -1;  // -1: glyph atlas, -2: `own`, else the page
    GLuint own = 0;
  };
  Source source_of(const std::shared_ptr<engine::Texture>& t, float& u0, float& v0, float& u1, float& v1);
  void quad(const Source& source, Quad q, const std::optional<engine::Rect>& clip, engine::Color color);
  void build(engine::World& world, const std::string& font_path);
  void image(const engine::UiEntry& e, const std::optional<engine::Rect>& clip);
  void raw_image(const engine::UiEntry& e, const std::optional<engine::Rect>& clip);
  void text(const engine::UiEntry& e, const std::optional<engine::Rect>& clip, const std::string& font_path);

  const GlFunctions& gl_;
  GlyphAtlas& atlas_;
  AtlasTexture& atlas_texture_;
  TextureCache& textures_;
  std::string error_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  std::vector<float> vertices_;
  std::vector<Batch> batches_;
  TextLayouts layouts_;
  GLint screen_uniform_ = -1, glyphs_uniform_ = -1, pages_uniform_ = -1, own_uniform_ = -1;
};

}  // namespace platform
