#pragma once
// Outside text (options, script lines, file names, host messages) made safe to keep and to show.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when the bytes there are not one.
size_t utf8_sequence(std::string_view s, size_t i);
// `s` with valid UTF-8 kept and control characters and invalid bytes written as \xNN.
std::string printable(std::string_view s);
// printable(s) of at most the first `limit` bytes of `s` (cut between characters), followed by
// how many bytes were left out: outside text in a log line.
std::string printable(std::string_view s, size_t limit);

// `s` as valid UTF-8: each byte that starts no valid sequence becomes U+FFFD, the rest is kept.
// Text from outside (file names, host messages) goes through it where it enters the game.
std::string valid_utf8(std::string_view s);

// What a log line shows of one piece of outside text (a URL, a name, a host's message).
inline constexpr size_t kLoggedTextBytes = 200;

}  // namespace engine
