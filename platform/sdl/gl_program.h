#pragma once
// Shader programs and textures on top of the loaded GL functions.
#include <cstdint>
#include <string>

#include "platform/sdl/gl_functions.h"
#include "platform/sdl/glyph_atlas.h"

namespace platform {

// Compiles and links a vertex + fragment shader pair; 0 and a reason in `error` on failure.
GLuint build_program(const GlFunctions& gl, const char* vertex, const char* fragment, std::string& error);

class TextureCache;

// The glyph atlas on the GPU: a layer of the texture cache's array texture, which the scene's
// labels and the UI both sample.
class AtlasTexture {
 public:
  AtlasTexture(const GlFunctions& gl, GlyphAtlas& atlas, TextureCache& textures);
  AtlasTexture(const AtlasTexture&) = delete;
  AtlasTexture& operator=(const AtlasTexture&) = delete;
  // Uploads the rows rendered since the last call (all of them once the array was made anew) and
  // returns the array texture; the atlas is its layer TextureCache::kGlyphLayer.
  GLuint sync();

 private:
  const GlFunctions& gl_;
  GlyphAtlas& atlas_;
  TextureCache& textures_;
};

// Linear filtering, clamped at the edges, for the texture bound to `target`.
void set_linear_clamped(const GlFunctions& gl, GLenum target);

// Creates an RGBA8 texture of the given size (pixels may be null), linear filtering, clamped.
GLuint create_texture(const GlFunctions& gl, int width, int height, const void* rgba);

}  // namespace platform
