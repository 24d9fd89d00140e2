/*
 * Converts in two steps each way: to_jstring decodes UTF-8 into a UTF-16 buffer and makes the Java
 * string from it; from_jstring copies the UTF-16 units out and re-encodes them. Lengths are passed
 * explicitly, so embedded NULs survive.
 */
#include "platform/jni/jni_strings.h"

#include "engine/utf8.h"

namespace platform {
namespace {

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

}  // namespace

std::u16string utf8_to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // Moves i past the bytes it read; the loop has no other step.
    char32_t c = engine::next_code_point(text, i);
    if (c < 0x10000) {
      out += char16_t(c);
    } else {
      // U+1F600 leaves 0xF600: the top ten bits give 0xD83D, the low ten 0xDE00.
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
      // The low half is already part of c; without this step it would come out again as U+FFFD.
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = engine::kReplacementCharacter;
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
  // Sized in UTF-16 units, so a surrogate pair takes two.
  std::u16string wide(size_t(length), u'\0');
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(wide.data()));
  return utf16_to_utf8(wide);
}

}  // namespace platform
