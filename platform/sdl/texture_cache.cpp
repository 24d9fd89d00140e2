/*
 * Gives each engine texture a spot on a page of one array texture or a GL texture of its own, and
 * uploads it again when its version changes. get() asks the packer for a spot, has everything
 * packed anew when there is none, and falls back to a separate texture. Each repacking ends in
 * relayout(), which refills the pages and raises moved_, so places fetched earlier must be fetched
 * again. Entries hold weak pointers, so the cache keeps no picture alive; sweep() clears up after
 * those that are gone.
 */
#include "platform/sdl/texture_cache.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/sdl/gl_program.h"

namespace platform {
namespace {

constexpr int kBorder = 1;    // edge pixels copied around each picture on a page
constexpr int kMaxPages = 4;  // beyond them, pictures get textures of their own

// Four bytes a pixel; the cast comes first so that the product is not computed in int.
bool has_pixels(const engine::Texture& t) { return t.rgba().size() >= size_t(t.width()) * t.height() * 4; }

}  // namespace

TextureCache::TextureCache(const GlFunctions& gl, int page_size) : gl_(gl), packer_(page_size, kMaxPages) {
  gl_.GenTextures(1, &array_);
  // allocated_pages_ starts at -1, so this call makes the array, with the glyph layer, before
  // there is any picture.
  relayout();
  // No place has been handed out yet, so none can be stale.
  moved_ = false;
}

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_)
    if (e.own) gl_.DeleteTextures(1, &e.own);
  gl_.DeleteTextures(1, &array_);
}

bool TextureCache::fits_page(const engine::Texture& t) const {
  // An eighth of a page at most: a few large pictures must not crowd out the many small ones.
  const int64_t max_area = int64_t(packer_.page_size()) * packer_.page_size() / 8;
  // Both borders must fit too. With a page of 1024 the side limit is 1022 and the area limit
  // 131072 pixels: 512 by 256 just fits, 512 by 257 does not.
  const int limit = packer_.page_size() - 2 * kBorder;
  return t.width() > 0 && t.height() > 0 && t.width() <= limit && t.height() <= limit &&
         int64_t(t.width()) * t.height() <= max_area && has_pixels(t);
}

TexturePlace TextureCache::get(const std::shared_ptr<engine::Texture>& t) {
  const uint64_t id = t->id();
  if (auto it = entries_.find(id); it != entries_.end() && it->second.version == t->version())
    return place_of(id, it->second);
  // Filled in before the packing below, because relayout() uploads through the entry's texture
  // pointer. A reused entry keeps its `own` name for upload_own() to refresh.
  Entry& e = entries_[id];
  e.texture = t;
  e.version = t->version();
  uploaded_ = true;
  if (fits_page(*t)) {
    const int w = t->width() + 2 * kBorder, h = t->height() + 2 * kBorder;
    if (auto spot = packer_.place(id, w, h)) {
      upload_on_page(*spot, *t);
    } else {
      // The reference `e` survives this: erasing from an unordered_map invalidates only the erased
      // elements, and the caller's pointer keeps this texture from expiring.
      forget_expired();  // what they held is free again once everything is packed anew
      if (packer_.place_anew(id, w, h)) relayout();
    }
    if (packer_.find(id) != nullptr) {
      // place_of() looks at `own` first, so a texture left from an earlier, larger version would
      // hide the new spot.
      if (e.own) gl_.DeleteTextures(1, &e.own);
      e.own = 0;
      return place_of(id, e);
    }
  }
  upload_own(e, *t);
  return place_of(id, e);
}

TexturePlace TextureCache::place_of(uint64_t id, const Entry& e) const {
  if (e.own) return {.own = e.own};
  // An entry without a texture of its own must have a spot in the packer.
  const AtlasPacker::Spot& s = *packer_.find(id);
  const auto t = e.texture.lock();
  const float size = float(packer_.page_size());
  // Page 0 is layer 1, after the glyphs. The border is left out of the coordinates: a spot at x =
  // 0 on a page of 1024 starts at u = 1/1024.
  return {.layer = kGlyphLayer + 1 + s.page,
          .u0 = float(s.x + kBorder) / size,
          .v0 = float(s.y + kBorder) / size,
          .du = float(t ? t->width() : 0) / size,
          .dv = float(t ? t->height() : 0) / size};
}

void TextureCache::upload_own(Entry& e, const engine::Texture& t) {
  const void* data = has_pixels(t) ? t.rgba().data() : nullptr;
  if (e.own == 0) {
    e.own = create_texture(gl_, t.width(), t.height(), data);
    return;
  }
  // Keeps the GL name, so places already handed out stay good even when the picture's size
  // changed.
  gl_.BindTexture(GL_TEXTURE_2D, e.own);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
}

void TextureCache::upload_on_page(const AtlasPacker::Spot& spot, const engine::Texture& t) {
  const int w = t.width(), h = t.height(), bw = w + 2 * kBorder, bh = h + 2 * kBorder;
  scratch_.resize(size_t(bw) * bh * 4);
  const uint8_t* src = t.rgba().data();
  for (int y = 0; y < bh; ++y) {
    // The clamp repeats the outer rows: for h = 20, y = 0 and 1 both read row 0, and y = 20 and 21
    // both read row 19. The side borders copied below then fill the corners as well.
    const uint8_t* row = src + size_t(std::clamp(y - kBorder, 0, h - 1)) * w * 4;
    uint8_t* dst = scratch_.data() + size_t(y) * bw * 4;
    std::memcpy(dst + kBorder * 4, row, size_t(w) * 4);
    for (int b = 0; b < kBorder; ++b) {
      std::memcpy(dst + b * 4, row, 4);
      std::memcpy(dst + size_t(kBorder + w + b) * 4, row + size_t(w - 1) * 4, 4);
    }
  }
  gl_.BindTexture(GL_TEXTURE_2D_ARRAY, array_);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, spot.x, spot.y, kGlyphLayer + 1 + spot.page, bw, bh, 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, scratch_.data());
}

void TextureCache::relayout() {
  // TexImage3D drops the contents of every layer, the glyphs included, hence remade_. With an
  // unchanged page count the storage is kept and only the pictures are written again.
  if (packer_.pages() != allocated_pages_) {
    allocated_pages_ = packer_.pages();
    const int side = packer_.page_size();
    gl_.BindTexture(GL_TEXTURE_2D_ARRAY, array_);
    gl_.TexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, side, side, 1 + allocated_pages_, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    set_linear_clamped(gl_, GL_TEXTURE_2D_ARRAY);
    remade_ = true;
  }
  for (auto& [id, e] : entries_) {
    const AtlasPacker::Spot* spot = packer_.find(id);
    const auto t = e.texture.lock();
    if (spot != nullptr && t) upload_on_page(*spot, *t);
  }
  moved_ = true;
}

bool TextureCache::take_moved() { return std::exchange(moved_, false); }

bool TextureCache::take_remade() { return std::exchange(remade_, false); }

void TextureCache::forget_expired() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.texture.expired()) {
      ++it;
      continue;
    }
    if (it->second.own) gl_.DeleteTextures(1, &it->second.own);
    // The spot is given back while the iterator still holds the id; the erase comes after.
    packer_.remove(it->first);
    it = entries_.erase(it);
  }
}

void TextureCache::sweep() {
  uploaded_ = false;
  forget_expired();
  // Shrinking can move pictures, so a sweep can make earlier places stale just as get() can.
  if (packer_.shrink()) relayout();
}

}  // namespace platform
