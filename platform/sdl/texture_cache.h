#pragma once
// GPU copies of engine textures, by texture id, refreshed when a texture's version changes and
// dropped once it is gone. Pictures up to a size share the layers of one array texture with the
// glyph atlas (each inside a one-pixel border of its edge pixels, so filtering reads as
// from a texture of its own), so that a UI of many pictures and texts draws in one call sampling
// one texture; larger ones get a texture of their own.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/resources.h"
#include "platform/sdl/atlas_packer.h"
#include "platform/sdl/gl_functions.h"

namespace platform {

// Where a texture is on the GPU. Its own (u, v), 0..1 with v = 0 on its top row, is
// (u0 + u * du, v0 + v * dv) there.
struct TexturePlace {
  GLuint own = 0;  // a texture of its own; 0: on layer `layer` of TextureCache::array()
  int layer = 0;
  float u0 = 0, v0 = 0, du = 1, dv = 1;
};

class TextureCache {
 public:
  // Pages `page_size` a side: the size of the glyph atlas, which shares the array texture.
  TextureCache(const GlFunctions& gl, int page_size);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  // Where `t` is (uploaded or refreshed now if needed).
  TexturePlace get(const std::shared_ptr<engine::Texture>& t);
  // The GL_TEXTURE_2D_ARRAY: the glyph atlas on layer kGlyphLayer, the pages after it.
  GLuint array() const { return array_; }
  static constexpr int kGlyphLayer = 0;
  // True once after pictures moved on the pages: places handed out before are stale.
  bool take_moved();
  // True once after the array texture was made anew: the glyph atlas is to be uploaded again.
  bool take_remade();
  // Frees the GPU copies of engine textures that no longer exist, and pages they no longer need.
  void sweep();
  // Something was uploaded since the last sweep: a picture that replaced another, most often.
  bool uploaded() const { return uploaded_; }
  // Pages of pictures in use, for tests and benchmarks.
  int page_count() const { return packer_.pages(); }

 private:
  struct Entry {
    GLuint own = 0;
    uint64_t version = 0;
    std::weak_ptr<engine::Texture> texture;
  };
  bool fits_page(const engine::Texture& t) const;
  TexturePlace place_of(uint64_t id, const Entry& e) const;
  void upload_own(Entry& e, const engine::Texture& t);
  void upload_on_page(const AtlasPacker::Spot& spot, const engine::Texture& t);
  // After the packer moved pictures: the array resized and every picture on it uploaded again.
  void relayout();
  void forget_expired();

  const GlFunctions& gl_;
  AtlasPacker packer_;
  std::unordered_map<uint64_t, Entry> entries_;
  GLuint array_ = 0;
  int allocated_pages_ = -1;
  std::vector<uint8_t> scratch_;
  bool uploaded_ = false;
  bool moved_ = false;
  bool remade_ = false;
};

}  // namespace platform
