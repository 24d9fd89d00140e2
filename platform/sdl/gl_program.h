#pragma once
// Shader programs and textures on top of the loaded GL functions.
#include <cstdint>
#include <string>

#include "platform/sdl/gl_functions.h"
#include "platform/sdl/glyph_atlas.h"

namespace platform {

// Compiles and links a vertex + fragment shader pair; 0 and a reason in `error` on failure.
GLuint build_program(const GlFunctions& gl, const char* vertex, const char* fragment, std::string& error);

// The glyph atlas on the GPU: a texture of its own (the scene's labels), and a copy on a layer of
// the UI's array texture once copy_into() named it.
class AtlasTexture {
 public:
  AtlasTexture(const GlFunctions& gl, GlyphAtlas& atlas);
  ~AtlasTexture();
  AtlasTexture(const AtlasTexture&) = delete;
  AtlasTexture& operator=(const AtlasTexture&) = delete;
  // Copies the whole atlas onto `layer` of the 2D array texture `array` at the next sync(), and
  // what changes after it at each one (call again once that texture was made anew).
  void copy_into(GLuint array, int layer);
  // Uploads the rows rendered since the last call and returns the atlas's own texture.
  GLuint sync();

 private:
  const GlFunctions& gl_;
  GlyphAtlas& atlas_;
  GLuint id_ = 0;
  GLuint copy_ = 0;
  int copy_layer_ = 0;
  bool copy_whole_ = false;
};

// Linear filtering, clamped at the edges, for the texture bound to `target`.
void set_linear_clamped(const GlFunctions& gl, GLenum target);

// Creates an RGBA8 texture of the given size (pixels may be null), linear filtering, clamped.
GLuint create_texture(const GlFunctions& gl, int width, int height, const void* rgba);

}  // namespace platform
