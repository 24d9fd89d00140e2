/*
 * Cuts bytes into lines with a parallel list of their breaks and glues the two back together, so
 * mixed line endings survive.
 */
#include "tools/text_lines.h"

namespace tools {

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
}

TextLines split_lines(std::string_view bytes) {
  TextLines out;
  if (bytes.substr(0, kBom.size()) == kBom) {
    out.bom = true;
    bytes.remove_prefix(kBom.size());
  }
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' && bytes[i] != '\r') continue;
    size_t end = i;
    // For "a\r\nb", `end` is 1 and `i` moves to 2, so the break is both bytes and the next line
    // starts at 3.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    out.lines.emplace_back(bytes.substr(start, end - start));
    out.breaks.emplace_back(bytes.substr(end, i + 1 - end));
    start = i + 1;
  }
  // Text that ends in a break gets no empty last line.
  if (start < bytes.size()) {
    out.lines.emplace_back(bytes.substr(start));
    out.breaks.emplace_back();
  }
  return out;
}

std::string join_lines(const TextLines& text) {
  std::string out;
  if (text.bom) out += kBom;
  for (size_t i = 0; i < text.lines.size(); ++i) {
    out += text.lines[i];
    if (i < text.breaks.size()) out += text.breaks[i];
  }
  return out;
}

}  // namespace tools
