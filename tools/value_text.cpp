#include "tools/value_text.h"

#include <cstdint>
#include <cstdio>

namespace tools {

namespace {

// The code point at `at` and its length in bytes; length 0 when the bytes there are not UTF-8
// (overlong forms and surrogates included).
std::pair<uint32_t, size_t> decode(std::string_view s, size_t at) {
  const auto b = [&](size_t i) { return uint8_t(s[i]); };
  const uint8_t c = b(at);
  if (c < 0x80) return {c, 1};
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (n == 0 || c >= 0xF5 || at + n > s.size()) return {0, 0};
  uint32_t cp = c & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if ((b(at + i) & 0xC0) != 0x80) return {0, 0};
    cp = cp << 6 | (b(at + i) & 0x3F);
  }
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
  return {cp, n};
}

std::string hex(uint32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
  return buf;
}

}  // namespace

std::string unwritable(std::string_view value) {
  if (value.empty()) return "it is empty";
  for (size_t i = 0; i < value.size();) {
    auto [cp, n] = decode(value, i);
    if (n == 0) return "it is not UTF-8 text (byte " + std::to_string(i + 1) + ")";
    if (cp == '\n' || cp == '\r' || cp == 0x85 || cp == 0x2028 || cp == 0x2029) return "it holds a line break";
    // Neither format keeps these as written: XML 1.0 refuses C0 controls, the settings file
    // would need escapes that not every reader of it takes.
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xFEFF || cp == 0xFFFE || cp == 0xFFFF)
      return "it holds the control character " + hex(cp);
    i += n;
  }
  return "";
}

std::string shown_value(std::string_view value, size_t limit) {
  std::string out = "'";
  for (size_t i = 0; i < value.size() && i < limit;) {
    auto [cp, n] = decode(value, i);
    if (n == 0 || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(uint8_t(value[i])));
      out += buf;
      ++i;
      continue;
    }
    if (cp == '\\') out += '\\';
    out.append(value.substr(i, n));
    i += n;
  }
  out += value.size() > limit ? "'..." : "'";
  return out;
}

}  // namespace tools
