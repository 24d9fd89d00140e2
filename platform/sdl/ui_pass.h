#pragma once
// The UI on top of the scene: images, raw images, texts and button states of every canvas in
// the UI model's draw order (rectangles and clips as the hit test sees them). Glyphs and pictures
// share the texture cache's array texture, and quads are cut to their clip rectangles here, so a
// draw ends only before and after a picture too large for it; text layouts kept while they are
// used.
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
    GLuint own = 0;  // the picture of its own it draws; 0: the array texture
    int first = 0, count = 0;
  };
  // An axis-aligned quad: corner (x0, y0) samples (u0, v0), corner (x1, y1) samples (u1, v1).
  struct Quad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
  };
  // What a quad samples: a layer of the array texture (the glyphs by default), or a picture of
  // its own.
  struct Source {
    float layer = TextureCache::kGlyphLayer;
    GLuint own = 0;
  };
  struct Program {
    GLuint id = 0;
    GLint screen = -1, texture = -1;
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
  Program array_program_, own_program_;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<float> vertices_;
  std::vector<Batch> batches_;
  TextLayouts layouts_;
};

}  // namespace platform
