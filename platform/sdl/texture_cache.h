#pragma once
// GPU copies of engine textures, by texture id, refreshed when a texture's version changes and
// dropped once it is gone. Pictures up to a size share the pages of one array texture (each with
// a one-pixel border of its edge pixels, so filtering reads as a texture of its own would), so
// that a UI of many pictures draws in one call; larger ones get a texture of their own.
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
  GLuint own = 0;  // a texture of its own; 0: on page `page` of TextureCache::pages()
  int page = 0;
  float u0 = 0, v0 = 0, du = 1, dv = 1;
};

struct TextureCacheOptions {
  int page_size = 0;      // pixels a side; 0: 2048
  int max_pages = 0;      // 0: 4
  int64_t max_area = -1;  // largest picture (pixels) put on a page; -1: an eighth of a page; 0: none
};

class TextureCache {
 public:
  explicit TextureCache(const GlFunctions& gl, TextureCacheOptions options = {});
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  // Where `t` is (uploaded or refreshed now if needed).
  TexturePlace get(const std::shared_ptr<engine::Texture>& t);
  // The pages, a GL_TEXTURE_2D_ARRAY (1 x 1 x 1 while no picture is on one).
  GLuint pages() const { return pages_; }
  // True once after pictures moved on the pages: places handed out before are stale.
  bool take_moved();
  // Frees the GPU copies of engine textures that no longer exist, and pages they no longer need.
  void sweep();
  // Something was uploaded since the last sweep: a picture that replaced another, most often.
  bool uploaded() const { return uploaded_; }
  // Pictures on the pages and pages in use, for tests and benchmarks.
  size_t on_pages() const { return packer_.boxes(); }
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
  // After the packer moved pictures: pages resized and every picture on them uploaded again.
  void relayout();
  void forget_expired();

  const GlFunctions& gl_;
  int64_t max_area_;
  AtlasPacker packer_;
  std::unordered_map<uint64_t, Entry> entries_;
  GLuint pages_ = 0;
  int allocated_pages_ = 0;
  std::vector<uint8_t> scratch_;
  bool uploaded_ = false;
  bool moved_ = false;
};

}  // namespace platform
