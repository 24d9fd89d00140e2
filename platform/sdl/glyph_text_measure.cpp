/*
 * Measures text from pen advances alone, without calling the source's render. break_lines splits
 * the text at the wrap width, and the widest line, the line count and the font's metrics give the
 * extent. A missing source or font yields a default extent.
 */
#include "platform/sdl/glyph_text_measure.h"

#include <algorithm>
#include <optional>

#include "platform/sdl/line_break.h"

namespace platform {

GlyphTextMeasure::GlyphTextMeasure(std::shared_ptr<GlyphSource> source, std::string default_font)
    : source_(std::move(source)), default_font_(std::move(default_font)) {}

engine::TextExtent GlyphTextMeasure::measure(const std::string& font_path, int px, std::string_view text,
                                             float wrap_width) {
  const std::string& path = font_path.empty() ? default_font_ : font_path;
  px = std::clamp(px, 4, 512);
  engine::TextExtent out;
  const FontMetrics* f = source_ && !path.empty() ? source_->font(path, px) : nullptr;
  if (f == nullptr) return out;
  auto advance = [&](char32_t cp) {
    auto key = std::make_pair(std::make_pair(path, px), cp);
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    // Cached per font, size and code point. A -1 is stored as well, so a glyph the font lacks
    // isn't asked for again.
    return advances_[key] = source_->advance(path, px, cp);
  };
  struct Item {
    int advance;
  };
  auto lines = break_lines<Item>(text, wrap_width, [&](char32_t cp) -> std::optional<Item> {
    int a = advance(cp);
    if (a < 0) return std::nullopt;
    return Item{a};
  });
  for (const auto& line : lines) out.width = std::max(out.width, float(line_width(line)));
  out.lines = int(lines.size());
  out.height = float(lines.size() - 1) * float(f->line_skip) + float(f->height);
  return out;
}

}  // namespace platform
