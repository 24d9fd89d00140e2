#pragma once
// Text between our UTF-8 strings and Java's UTF-16 ones. JNI's own "UTF" calls use a modified
// UTF-8 that differs for NUL and characters beyond the BMP, so all text goes through UTF-16.
#include <jni.h>

#include <string>
#include <string_view>

namespace platform {

// UTF-8 to UTF-16; each invalid byte sequence becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);

// A new local Java string; nullptr (with a pending Java exception) when the VM is out of memory.
jstring to_jstring(JNIEnv* env, std::string_view text);
// The text of a Java string; "" for null.
std::string from_jstring(JNIEnv* env, jstring text);

}  // namespace platform
