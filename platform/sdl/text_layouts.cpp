#include "platform/sdl/text_layouts.h"

#include <functional>

namespace platform {
namespace {
// Layouts unused for this many frames go at the next pruning, which runs every kPruneEvery.
constexpr uint64_t kKeepFrames = 120, kPruneEvery = 60;
}  // namespace

size_t TextLayouts::Hash::operator()(const View& v) const {
  size_t h = std::hash<std::string_view>()(v.text);
  auto mix = [&](size_t x) { h ^= x + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(std::hash<std::string_view>()(v.path));
  mix(std::hash<int>()(v.px));
  mix(std::hash<float>()(v.width));
  mix(size_t(v.align));
  return h;
}

void TextLayouts::begin_frame(uint64_t atlas_generation) {
  ++frame_;
  if (atlas_generation != generation_) {
    map_.clear();  // their glyphs point into the old atlas
    generation_ = atlas_generation;
    return;
  }
  if (frame_ % kPruneEvery != 0) return;
  for (auto it = map_.begin(); it != map_.end();) {
    if (frame_ - it->second.used > kKeepFrames) it = map_.erase(it);
    else ++it;
  }
}

const TextLayout& TextLayouts::get(GlyphAtlas& atlas, const std::string& path, int px, std::string_view text,
                                   float wrap_width, engine::TextAlign align) {
  View view{path, px, wrap_width, align, text};
  auto it = map_.find(view);
  if (it == map_.end()) {
    TextLayout layout = atlas.layout(path, px, text, wrap_width, align);
    // A layout made while the atlas overflowed lacks glyphs: used this frame, not kept.
    if (atlas.full()) {
      scratch_ = std::move(layout);
      return scratch_;
    }
    it = map_.emplace(Key{path, px, wrap_width, align, std::string(text)}, Entry{std::move(layout), 0}).first;
  }
  it->second.used = frame_;
  return it->second.layout;
}

}  // namespace platform
