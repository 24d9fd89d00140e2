/*
 * Measures and draws glyphs through the page's canvas text. advance() and render() both go through
 * font() first, which keeps the metrics of each accepted family and size, and logs a refused
 * family once and stops asking the page about it.
 */
#include "platform/web/canvas_glyphs.h"

#include <cstdint>

extern "C" {
int cpweb_glyph_font(const char* family, int px, int32_t* out);
int cpweb_glyph_advance(const char* family, int px, uint32_t cp);
int cpweb_glyph_render(const char* family, int px, uint32_t cp, int32_t* out);
void cpweb_glyph_copy(uint8_t* dst);
}

namespace platform {

const FontMetrics* CanvasGlyphs::font(const std::string& family, int px) {
  auto key = std::make_pair(family, px);
  if (auto it = fonts_.find(key); it != fonts_.end()) return &it->second;
  if (family.empty() || refused_.count(family)) return nullptr;
  int32_t m[2] = {};
  if (!cpweb_glyph_font(family.c_str(), px, m)) {
    log_.write("font '" + family + "' is not a font family the browser takes: its text is not drawn",
               engine::Severity::warning);
    refused_.insert(family);
    return nullptr;
  }
  // Entries are not erased, and a map's nodes stay put as others are added, so the pointer handed
  // out holds as long as this object.
  return &fonts_.emplace(key, FontMetrics{m[0], m[1]}).first->second;
}

int CanvasGlyphs::advance(const std::string& family, int px, char32_t cp) {
  if (font(family, px) == nullptr) return -1;
  return cpweb_glyph_advance(family.c_str(), px, uint32_t(cp));
}

bool CanvasGlyphs::render(const std::string& family, int px, char32_t cp, GlyphBitmap& out) {
  out = {};
  if (font(family, px) == nullptr) return false;
  int32_t m[4] = {};
  if (!cpweb_glyph_render(family.c_str(), px, uint32_t(cp), m)) return false;
  out.min_x = m[0];
  out.advance = m[1];
  out.width = m[2];
  out.height = m[3];
  out.alpha.resize(size_t(out.width) * size_t(out.height));
  // The copy is told neither glyph nor size: it has to follow its own render call, into a buffer
  // already width * height bytes long.
  if (!out.alpha.empty()) cpweb_glyph_copy(out.alpha.data());
  return true;
}

}  // namespace platform
