#pragma once
// Glyphs drawn by the browser's canvas text (js/glyphs.js). A font's path is read as a CSS font
// family list; the browser falls back glyph by glyph to a system font that has the glyph, so
// Chinese renders wherever the system has a Chinese font.
#include <set>
#include <map>
#include <string>
#include <utility>

#include "engine/log.h"
#include "platform/sdl/glyph_source.h"

namespace platform {

// The family list the web build's text asks for: the desktop's font first, then the common
// Chinese system fonts, then the browser's sans-serif.
inline constexpr const char kWebFontFamilies[] =
    "\"WenQuanYi Micro Hei\", \"Noto Sans CJK SC\", \"Source Han Sans SC\", \"PingFang SC\", "
    "\"Microsoft YaHei\", sans-serif";

class CanvasGlyphs : public GlyphSource {
 public:
  explicit CanvasGlyphs(engine::Log& log) : log_(log) {}

  const FontMetrics* font(const std::string& family, int px) override;
  int advance(const std::string& family, int px, char32_t cp) override;
  bool render(const std::string& family, int px, char32_t cp, GlyphBitmap& out) override;

 private:
  engine::Log& log_;
  std::map<std::pair<std::string, int>, FontMetrics> fonts_;
  std::set<std::string> refused_;
};

}  // namespace platform
