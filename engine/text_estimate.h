#pragma once
// The text measure of a world given none (no font backend): sizes from character counts (Latin
// half an em wide, Chinese a whole em), with the renderer's line breaking. Close to a real font,
// never exact.
#include <string>
#include <string_view>
#include <vector>

#include "engine/services.h"

namespace engine {

class EstimatedTextMeasure : public TextMeasure {
 public:
  TextExtent measure(const std::string&, int px, std::string_view text, float wrap_width) override {
    std::vector<float> widths(1, 0);
    float since_space = 0;  // width of the current line after its last space
    bool has_space = false;
    for (size_t i = 0; i < text.size();) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      i += n;
      if (c == '\n') {
        widths.push_back(0);
        since_space = 0;
        has_space = false;
        continue;
      }
      float advance = float(px) * (n >= 3 ? 1.0f : 0.55f);
      if (wrap_width > 0 && widths.back() > 0 && widths.back() + advance > wrap_width && c != ' ') {
        float carried = has_space ? since_space : 0;
        widths.back() -= carried + (has_space ? float(px) * 0.55f : 0);
        widths.push_back(carried);
        since_space = carried;
        has_space = false;
      }
      if (c == ' ') {
        has_space = true;
        since_space = 0;
      } else {
        since_space += advance;
      }
      widths.back() += advance;
    }
    TextExtent out;
    for (float w : widths) out.width = w > out.width ? w : out.width;
    out.lines = int(widths.size());
    out.height = float(px) * (1.2f * float(out.lines - 1) + 1.17f);
    return out;
  }
};

}  // namespace engine
