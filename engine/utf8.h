#pragma once
// UTF-8 read one code point at a time, strictly: overlong forms, surrogates and values past
// U+10FFFF are bad sequences, as in every backend that takes the text further.
#include <cstddef>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point starting at s[i] (i < s.size()), advancing i past it; U+FFFD for a bad sequence,
// which then covers only its first byte, or the valid prefix of a cut-off sequence.
char32_t next_code_point(std::string_view s, size_t& i);

}  // namespace engine
