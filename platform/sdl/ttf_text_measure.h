#pragma once
// engine::TextMeasure through SDL2_ttf, breaking lines as the UI pass's glyph layout does
// (line_break.h), so a text that measures as fitting is drawn without clipping.
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/log.h"
#include "engine/services.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

class TtfTextMeasure : public engine::TextMeasure {
 public:
  // `default_font`: the file used when a text names none (empty: every such text measures 0).
  TtfTextMeasure(engine::Log& log, std::string default_font);
  ~TtfTextMeasure() override;
  TtfTextMeasure(const TtfTextMeasure&) = delete;
  TtfTextMeasure& operator=(const TtfTextMeasure&) = delete;

  engine::TextExtent measure(const std::string& font_path, int px, std::string_view text, float wrap_width) override;

 private:
  TTF_Font* font(const std::string& path, int px);
  engine::Log& log_;
  std::string default_font_;
  bool ttf_ = false;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::map<std::string, bool> failed_;
  std::map<std::pair<std::pair<std::string, int>, char32_t>, int> advances_;
};

}  // namespace platform
