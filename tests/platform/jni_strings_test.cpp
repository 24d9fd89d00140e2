// Text conversion between UTF-8 and Java strings, alone and through the VM.
#include <gtest/gtest.h>

#include "platform/jni/jni_strings.h"
#include "tests/platform/jni_vm.h"

namespace jnitest {
namespace {

using platform::utf16_to_utf8;
using platform::utf8_to_utf16;

// Checks the UTF-8 and UTF-16 converters against fixed pairs, then passes text through real Java
// strings and back. The samples include an embedded NUL, which would cut the text short if a
// terminator set its length, and characters above U+FFFF, which take two UTF-16 units.
TEST(JniStrings, ValidTextRoundTripsThroughUtf16) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"level 7", u"level 7"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"é", u"\u00e9"},
      {"中文", u"\u4e2d\u6587"},
      {"🎉", u"\U0001F389"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(utf16_to_utf8(c.utf16), c.utf8) << c.utf8;
  }
}

// A sequence cut off after a valid start gives one U+FFFD, so E4 B8 yields one; bytes that can't
// begin a valid sequence give one each, so ED A0 80 yields three.
TEST(JniStrings, InvalidSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xC3", u"\uFFFD"},                   // cut off
      {"\xE4\xB8", u"\uFFFD"},               // cut off after two bytes
      {"\xC0\xAF", u"\uFFFD\uFFFD"},         // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate written as UTF-8
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\x80x", u"\uFFFDx"},
  };
  for (auto& c : cases) EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16) << testing::PrintToString(c.utf8);
  // A surrogate without its partner has no UTF-8 form and becomes U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(utf16_to_utf8(u"x\xD800y"), "x\xEF\xBF\xBDy");
  EXPECT_EQ(utf16_to_utf8(u"\xDC00"), "\xEF\xBF\xBD");
}

TEST(JniStrings, JavaStringsKeepTheText) {
  JNIEnv* e = env();
  e->PushLocalFrame(8);
  for (std::string text : {std::string(""), std::string("奖励 🎉"), std::string("nul\0inside", 10)}) {
    jstring s = platform::to_jstring(e, text);
    ASSERT_NE(s, nullptr);
    // Java counts UTF-16 units: the text with the emoji has length 5, two of them for the emoji.
    EXPECT_EQ(e->GetStringLength(s), jsize(utf8_to_utf16(text).size()));
    EXPECT_EQ(platform::from_jstring(e, s), text);
  }
  EXPECT_EQ(platform::from_jstring(e, nullptr), "");
  e->PopLocalFrame(nullptr);
}

}  // namespace
}  // namespace jnitest
