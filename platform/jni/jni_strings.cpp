/*
 * Converts text by way of single code points: UTF-8 is decoded strictly and re-encoded as UTF-16,
 * and the reverse joins surrogate pairs first. The jstring functions wrap these conversions around
 * JNI's UTF-16 calls.
 */
#include "platform/jni/jni_strings.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a valid code point, which its caller ensures. U+20AC takes the three-byte branch and
// gives E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// The code point starting at text[i], advancing i past it; kReplacement for a bad sequence
// (which then covers only its first byte, or the valid prefix of a cut-off sequence).
char32_t next_code_point(std::string_view text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  if (b < 0x80) {
    ++i;
    return b;
  }
  size_t length;
  char32_t c, lowest;
  // C0 and C1 could only begin overlong forms, and F5 upwards would exceed U+10FFFF, so neither is
  // accepted as a lead byte.
  if (b >= 0xC2 && b <= 0xDF) length = 2, c = b & 0x1F, lowest = 0x80;
  else if (b >= 0xE0 && b <= 0xEF) length = 3, c = b & 0x0F, lowest = 0x800;
  else if (b >= 0xF0 && b <= 0xF4) length = 4, c = b & 0x07, lowest = 0x10000;
  else {
    ++i;
    return kReplacement;
  }
  size_t k = 1;
  for (; k < length && i + k < text.size() && (byte(i + k) & 0xC0) == 0x80; ++k)
    c = (c << 6) | (byte(i + k) & 0x3F);
  if (k < length || c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    // E2 82 41 skips two bytes, so the 41 still decodes as "A". A complete but forbidden sequence
    // such as ED A0 80 skips one, and its remaining bytes are then replaced one by one.
    i += (k < length) ? k : 1;
    return kReplacement;
  }
  i += length;
  return c;
}

}  // namespace

std::u16string utf8_to_utf16(std::string_view text) {
  std::u16string out;
  // Enough for any input, as no sequence yields more UTF-16 units than it has bytes.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = next_code_point(text, i);
    if (c < 0x10000) {
      out += char16_t(c);
    } else {
      // U+1F600 leaves F600 here, which splits into D83D and DE00.
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    }
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    append_utf8(out, c);
  }
  return out;
}

jstring to_jstring(JNIEnv* env, std::string_view text) {
  std::u16string wide = utf8_to_utf16(text);
  static_assert(sizeof(jchar) == sizeof(char16_t));
  return env->NewString(reinterpret_cast<const jchar*>(wide.data()), jsize(wide.size()));
}

std::string from_jstring(JNIEnv* env, jstring text) {
  if (!text) return {};
  jsize length = env->GetStringLength(text);
  std::u16string wide(size_t(length), u'\0');
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(wide.data()));
  return utf16_to_utf8(wide);
}

}  // namespace platform
