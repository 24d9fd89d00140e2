/*
 * Decodes UTF-8 from the lead byte, the continuation bits and a final range check, moving the
 * caller's index by at least one on every path so that a loop over the text ends.
 */
#include "engine/utf8.h"

namespace engine {

char32_t next_code_point(std::string_view text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  if (b < 0x80) {
    ++i;
    return b;
  }
  size_t length;
  char32_t c, lowest;
  if (b >= 0xC2 && b <= 0xDF) length = 2, c = b & 0x1F, lowest = 0x80;
  else if (b >= 0xE0 && b <= 0xEF) length = 3, c = b & 0x0F, lowest = 0x800;
  else if (b >= 0xF0 && b <= 0xF4) length = 4, c = b & 0x07, lowest = 0x10000;
  else {
    ++i;
    return kReplacementCharacter;
  }
  size_t k = 1;
  for (; k < length && i + k < text.size() && (byte(i + k) & 0xC0) == 0x80; ++k)
    c = (c << 6) | (byte(i + k) & 0x3F);
  if (k < length || c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    // E2 82 41 stops with k at 2, leaving i on 41; the complete but overlong E0 80 80 moves i by
    // 1.
    i += (k < length) ? k : 1;
    return kReplacementCharacter;
  }
  i += length;
  return c;
}

}  // namespace engine
