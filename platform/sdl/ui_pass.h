#pragma once
// The UI on top of the scene: images, raw images, texts and button states of every canvas in
// the UI model's draw order (rectangles and clips as the hit test sees them), batched into one
// draw per run of the same texture and clip rectangle; text layouts kept while they are used.
#include <optional>
#include <string>
#include <vector>

#include "engine/world.h"
#include "platform/sdl/gl_functions.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/glyph_atlas.h"
#include "platform/sdl/text_layouts.h"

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
    GLuint texture = 0;
    std::optional<engine::Rect> clip;
    int first = 0, count = 0;
  };
  struct Corner {
    float x, y, u, v;
  };
  void quad(GLuint texture, const std::optional<engine::Rect>& clip, const Corner (&c)[4], engine::Color color);
  void image(const engine::UiEntry& e, const std::optional<engine::Rect>& clip);
  void raw_image(const engine::UiEntry& e, const std::optional<engine::Rect>& clip);
  void text(const engine::UiEntry& e, const std::optional<engine::Rect>& clip, const std::string& font_path);

  const GlFunctions& gl_;
  GlyphAtlas& atlas_;
  AtlasTexture& atlas_texture_;
  TextureCache& textures_;
  std::string error_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLuint atlas_marker_ = 0;  // stands for the atlas texture until it is synced
  std::vector<float> vertices_;
  std::vector<Batch> batches_;
  TextLayouts layouts_;
  GLint screen_uniform_ = -1, texture_uniform_ = -1;
};

}  // namespace platform
