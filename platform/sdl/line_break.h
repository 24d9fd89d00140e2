#pragma once
// How the UI breaks a text into lines, shared by the glyph layout that draws it and the text
// measure that sizes it, so that a text measured as fitting is drawn as it was measured: a line
// that would pass `wrap_width` breaks at its last space (the space goes), or, in a word without
// spaces (Chinese), before the character that would pass it; "\n" always breaks, "\r" is skipped.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/utf8.h"

namespace platform {

using engine::next_code_point;

// Lines of items; `make(cp)` gives the item of a code point (with an int `advance`, pixels) or
// nothing for a character that is not drawn.
template <class Item, class Make>
std::vector<std::vector<Item>> break_lines(std::string_view text, float wrap_width, Make make) {
  std::vector<std::vector<Item>> lines(1);
  int width = 0;        // of the last line
  int last_space = -1;  // its last space, by index
  for (size_t i = 0; i < text.size();) {
    char32_t cp = next_code_point(text, i);
    if (cp == '\n') {
      lines.emplace_back();
      width = 0;
      last_space = -1;
      continue;
    }
    if (cp == '\r') continue;
    std::optional<Item> item = make(cp);
    if (!item) continue;
    if (wrap_width > 0 && !lines.back().empty() && float(width + item->advance) > wrap_width && cp != ' ') {
      std::vector<Item> moved;
      if (auto& line = lines.back(); last_space >= 0) {
        moved.assign(line.begin() + last_space + 1, line.end());
        line.resize(size_t(last_space));
      }
      lines.push_back(std::move(moved));
      width = 0;
      for (const Item& it : lines.back()) width += it.advance;
      last_space = -1;
    }
    if (cp == ' ') last_space = int(lines.back().size());
    lines.back().push_back(*item);
    width += item->advance;
  }
  return lines;
}

template <class Item>
int line_width(const std::vector<Item>& line) {
  int w = 0;
  for (const Item& it : line) w += it.advance;
  return w;
}

}  // namespace platform
