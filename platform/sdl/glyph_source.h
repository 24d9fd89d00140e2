#pragma once
// Where the glyph atlas and the text measure get their glyphs: a rasteriser of font files
// (SDL2_ttf on the desktop) or the browser's canvas text (the web). Fonts are named by a path,
// which a source may read as it needs (the browser's reads it as a font family).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct FontMetrics {
  int height = 0;     // a glyph cell's height, pixels
  int line_skip = 0;  // from one line's top to the next one's
};

struct GlyphBitmap {
  int min_x = 0;    // left edge of the ink relative to the pen (negative when it reaches back)
  int advance = 0;  // pen movement, pixels
  int width = 0, height = 0;   // the rendered cell; 0 x 0 for a glyph without ink (a space)
  std::vector<uint8_t> alpha;  // width * height coverage, top row first
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // The font `path` at `px` pixels, opened on first use; null when it can't be (logged once per
  // path). The pointer stays valid as long as the source.
  virtual const FontMetrics* font(const std::string& path, int px) = 0;
  // The advance of `cp` in an open font, pixels; -1 when the font can't give one.
  virtual int advance(const std::string& path, int px, char32_t cp) = 0;
  // `cp` rendered white-on-nothing into `out`; false when the font can't give it.
  virtual bool render(const std::string& path, int px, char32_t cp, GlyphBitmap& out) = 0;
};

}  // namespace platform
