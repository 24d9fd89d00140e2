#pragma once
// engine::TextMeasure through SDL2_ttf: the glyph text measure over fonts of its own.
#include <memory>
#include <string>

#include "engine/log.h"
#include "platform/sdl/glyph_text_measure.h"
#include "platform/sdl/ttf_glyphs.h"

namespace platform {

class TtfTextMeasure : public GlyphTextMeasure {
 public:
  // `default_font`: the file used when a text names none (empty: every such text measures 0).
  TtfTextMeasure(engine::Log& log, std::string default_font)
      : GlyphTextMeasure(std::make_shared<TtfGlyphs>(log), std::move(default_font)) {}
};

}  // namespace platform
