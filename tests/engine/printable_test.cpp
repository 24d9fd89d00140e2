// Outside text made safe for messages and log lines: control characters and bad bytes escaped,
// long text cut between characters with the count of bytes left out.
#include <gtest/gtest.h>

#include <string>

#include "engine/printable.h"

namespace {

TEST(Printable, ControlCharactersAndBadBytesAreEscapedAndValidTextKept) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"关卡 1", "关卡 1"},
      {"\x1b[2J\x07", "\\x1b[2J\\x07"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"caf\xe9", "caf\\xe9"},
      {"back\\slash", "back\\\\slash"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(engine::printable(in), out) << out;
}

TEST(Printable, ALongTextIsCutBetweenCharactersWithTheCountLeftOut) {
  const std::pair<std::string, std::string> cases[] = {
      {"short", "short"},
      {"exactly 10", "exactly 10"},
      {std::string(70000, 'a'), "aaaaaaaaaa... (69990 more bytes)"},
      // The limit falls inside a three-byte character: it is left out whole.
      {"aaaaaaaa关卡", "aaaaaaaa... (6 more bytes)"},
      {"aaaaaaa关卡", "aaaaaaa关... (3 more bytes)"},
      {"\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b", "\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b... (1 more bytes)"},
      {"aaaaaaaaa\x80\x80\x80", "aaaaaaaaa\\x80... (2 more bytes)"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(engine::printable(in, 10), out) << out;
}

}  // namespace
