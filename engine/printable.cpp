/*
 * Checks UTF-8 and builds text fit to show from input that may be broken. Both printable() and
 * valid_utf8() walk the input with utf8_sequence(): a bad byte is replaced and the walk moves on
 * by one byte, so good text after it is still found.
 */
#include "engine/printable.h"

#include <cstdio>

namespace engine {

size_t utf8_sequence(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // i must be below s.size(), as this byte is read before the length check.
  unsigned char c = b(i);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xc0) != 0x80) return 0;
  if (n == 2 && c < 0xc2) return 0;                          // overlong
  if (n == 3 && c == 0xe0 && b(i + 1) < 0xa0) return 0;      // overlong
  if (n == 3 && c == 0xed && b(i + 1) >= 0xa0) return 0;     // surrogate
  if (n == 4 && c == 0xf0 && b(i + 1) < 0x90) return 0;      // overlong
  if (n == 4 && (c > 0xf4 || (c == 0xf4 && b(i + 1) >= 0x90))) return 0;  // past U+10FFFF
  return n;
}

std::string printable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = utf8_sequence(s, i);
    // Backslashes are doubled so that a literal \x41 in the input cannot be mistaken for an
    // escaped byte.
    if (n == 0 || c < 0x20 || c == 0x7f || c == '\\') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += c == '\\' ? std::string("\\\\") : std::string(buf);
      ++i;
      continue;
    }
    out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

std::string valid_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t n = utf8_sequence(s, i);
    if (n == 0) {
      out += "\xef\xbf\xbd";
      ++i;
      continue;
    }
    out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

std::string printable(std::string_view s, size_t limit) {
  if (s.size() <= limit) return printable(s);
  // Before the character the limit falls in, when it falls in one.
  size_t cut = limit;
  // Steps back to the start of a character that crosses the limit. For "a" plus a three-byte
  // character and limit 3, start 2 is a continuation byte and start 1 gives 3 > 2, so cut is 1 and
  // the result is "a... (3 more bytes)".
  for (size_t start = limit; start > 0 && start + 4 > limit;) {
    --start;
    if (utf8_sequence(s, start) > limit - start) {
      cut = start;
      break;
    }
    if ((static_cast<unsigned char>(s[start]) & 0xc0) != 0x80) break;
  }
  return printable(s.substr(0, cut)) + "... (" + std::to_string(s.size() - cut) + " more bytes)";
}

}  // namespace engine
