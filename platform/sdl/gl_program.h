#pragma once
// Shader programs and textures on top of the loaded GL functions.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/resources.h"
#include "platform/sdl/gl_functions.h"
#include "platform/sdl/glyph_atlas.h"

namespace platform {

// Compiles and links a vertex + fragment shader pair; 0 and a reason in `error` on failure.
GLuint build_program(const GlFunctions& gl, const char* vertex, const char* fragment, std::string& error);

// GPU copies of engine textures, by texture id, refreshed when the texture's version changes
// and dropped once the texture is gone.
class TextureCache {
 public:
  explicit TextureCache(const GlFunctions& gl) : gl_(gl) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  // The GL texture for `t` (uploaded or refreshed now if needed).
  GLuint get(const std::shared_ptr<engine::Texture>& t);
  // Frees GL textures of engine textures that no longer exist.
  void sweep();
  // Something was uploaded since the last sweep: a picture that replaced another, most often.
  bool uploaded() const { return uploaded_; }

 private:
  struct Entry {
    GLuint id = 0;
    uint64_t version = 0;
    std::weak_ptr<engine::Texture> texture;
  };
  const GlFunctions& gl_;
  std::unordered_map<uint64_t, Entry> entries_;
  bool uploaded_ = false;
};

// The glyph atlas on the GPU.
class AtlasTexture {
 public:
  AtlasTexture(const GlFunctions& gl, GlyphAtlas& atlas);
  ~AtlasTexture();
  AtlasTexture(const AtlasTexture&) = delete;
  AtlasTexture& operator=(const AtlasTexture&) = delete;
  // Uploads the rows rendered since the last call and returns the texture.
  GLuint sync();

 private:
  const GlFunctions& gl_;
  GlyphAtlas& atlas_;
  GLuint id_ = 0;
};

// Creates an RGBA8 texture of the given size (pixels may be null), linear filtering, clamped.
GLuint create_texture(const GlFunctions& gl, int width, int height, const void* rgba);

}  // namespace platform
