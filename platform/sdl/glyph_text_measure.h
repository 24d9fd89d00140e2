#pragma once
// engine::TextMeasure over a glyph source, breaking lines as the UI pass's glyph layout does
// (line_break.h), so a text that measures as fitting is drawn without clipping.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/services.h"
#include "platform/sdl/glyph_source.h"

namespace platform {

class GlyphTextMeasure : public engine::TextMeasure {
 public:
  // `default_font`: the font used when a text names none (empty: every such text measures 0).
  GlyphTextMeasure(std::shared_ptr<GlyphSource> source, std::string default_font);

  engine::TextExtent measure(const std::string& font_path, int px, std::string_view text, float wrap_width) override;

 private:
  std::shared_ptr<GlyphSource> source_;
  std::string default_font_;
  std::map<std::pair<std::pair<std::string, int>, char32_t>, int> advances_;
};

}  // namespace platform
