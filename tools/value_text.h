#pragma once
// Checks on the values the build configuration tool writes, common to the manifest and the
// project settings: both hold a value on one line of UTF-8 text.
#include <cstddef>
#include <string>
#include <string_view>

namespace tools {

// Why `value` can't be written as a one-line value of either file, or empty when it can: it is
// empty, is not UTF-8, or holds a line break (U+0085, U+2028 and U+2029 included) or another
// control character, which neither format can hold as the same text.
std::string unwritable(std::string_view value);
// `value` as a message may show it, in single quotes: control characters and bytes that are not
// UTF-8 as \xNN, a backslash as \\, cut after `limit` bytes with "...".
std::string shown_value(std::string_view value, size_t limit = 80);

}  // namespace tools
