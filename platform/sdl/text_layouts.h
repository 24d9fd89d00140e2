#pragma once
// Laid-out texts kept from frame to frame, by font, size, wrap width, alignment and text: a still
// interface lays nothing out again.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/sdl/glyph_atlas.h"

namespace platform {

class TextLayouts {
 public:
  // Once a frame, before get(): forgets every layout after the atlas was cleared, and from time to
  // time the ones not used for a while.
  void begin_frame(uint64_t atlas_generation);
  // The layout of `text` (see GlyphAtlas::layout), made on first use; valid until the next
  // begin_frame().
  const TextLayout& get(GlyphAtlas& atlas, const std::string& path, int px, std::string_view text, float wrap_width,
                        engine::TextAlign align);
  size_t size() const { return map_.size(); }

 private:
  struct Key {
    std::string path;
    int px;
    float width;
    engine::TextAlign align;
    std::string text;
  };
  struct View {
    std::string_view path;
    int px;
    float width;
    engine::TextAlign align;
    std::string_view text;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(const View& v) const;
    size_t operator()(const Key& k) const { return (*this)(View{k.path, k.px, k.width, k.align, k.text}); }
  };
  struct Equal {
    using is_transparent = void;
    static View view(const Key& k) { return {k.path, k.px, k.width, k.align, k.text}; }
    static const View& view(const View& v) { return v; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const View &x = view(a), &y = view(b);
      return x.px == y.px && x.width == y.width && x.align == y.align && x.text == y.text && x.path == y.path;
    }
  };
  struct Entry {
    TextLayout layout;
    uint64_t used = 0;
  };
  std::unordered_map<Key, Entry, Hash, Equal> map_;
  TextLayout scratch_;
  uint64_t generation_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace platform
