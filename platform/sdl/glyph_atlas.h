#pragma once
// Glyphs rendered on demand by a glyph source into one RGBA atlas (white, coverage in alpha), and
// the layout of UTF-8 text into placed glyph cells. Chinese has thousands of glyphs, so nothing
// is rendered ahead of use; a full atlas is cleared at the start of the next frame.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "engine/ui.h"
#include "platform/sdl/glyph_source.h"
#include "platform/sdl/line_break.h"

namespace platform {

// A glyph's cell in the atlas: the rendered glyph at the pen position, one font height tall.
struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 is the top row of the cell
  int width = 0, height = 0;             // cell size, pixels
  int offset_x = 0;                      // cell's left edge relative to the pen
  int advance = 0;
};

struct PlacedGlyph {
  float x0, y0, x1, y1;  // pixels, y up; the first line's top edge is y = 0
  const Glyph* glyph;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  float width = 0;   // widest line
  float height = 0;  // all lines
};

class GlyphAtlas {
 public:
  // `source` may be null: no text is drawn.
  GlyphAtlas(engine::Log& log, std::shared_ptr<GlyphSource> source, int size = 2048);
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Clears the atlas when it overflowed during the last frame. Call once per frame, before use.
  void begin_frame();
  // The font at a pixel size, opened once; null (logged once per font) when it can't be.
  const FontMetrics* font(const std::string& path, int px);
  // The glyph of `cp`, rendered on first use; null when the atlas is full or the font is missing.
  const Glyph* glyph(const std::string& path, int px, char32_t cp);
  // Lays out `text` in lines (wrapping at `wrap_width` pixels when > 0), each line aligned in a
  // box as wide as wrap_width (or the widest line).
  TextLayout layout(const std::string& path, int px, std::string_view text, float wrap_width,
                    engine::TextAlign align);

  // Atlas coordinates of a solid white texel: plain rectangles drawn from the atlas batch with text.
  float white_u() const { return 1.5f / float(size_); }
  float white_v() const { return 1.5f / float(size_); }
  int size() const { return size_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Rows changed since the last take_dirty(), [first, last); empty when first >= last.
  std::pair<int, int> take_dirty();
  // True once a glyph did not fit this frame: layouts made since may lack glyphs.
  bool full() const { return overflowed_; }
  // Changes whenever the atlas is cleared (cached layouts become stale).
  uint64_t generation() const { return generation_; }

 private:
  struct Key {
    std::string path;
    int px;
    char32_t cp;
    friend bool operator<(const Key& a, const Key& b) {
      if (a.px != b.px) return a.px < b.px;
      if (a.cp != b.cp) return a.cp < b.cp;
      return a.path < b.path;
    }
  };
  engine::Log& log_;
  int size_;
  std::vector<uint8_t> pixels_;
  std::shared_ptr<GlyphSource> source_;
  std::map<Key, Glyph> glyphs_;
  GlyphBitmap scratch_;
  // Glyphs start below the solid 3 x 3 block in the top-left corner.
  static constexpr int kFirstShelf = 4;
  int shelf_x_ = 1, shelf_y_ = kFirstShelf, shelf_h_ = 0;
  void fill_white_block();
  int dirty_first_ = 0, dirty_last_ = 0;
  bool overflowed_ = false;
  bool overflow_logged_ = false;
  uint64_t generation_ = 1;
};

}  // namespace platform
