// Lines of a text file with their breaks, and the unified diff between two versions.
#include <gtest/gtest.h>

#include <string>

#include "tools/text_lines.h"
#include "tools/unified_diff.h"

namespace {

using tools::join_lines;
using tools::split_lines;

// Each line has its own entry in breaks, empty for a last line without one, so the two lists stay
// the same length. A break at the end of the text starts no further line: "a\n" is one line, not
// two.
TEST(TextLines, SplitKeepsTheMarkEachBreakAndTheLastLine) {
  struct Case {
    std::string bytes;
    bool bom;
    std::vector<std::string> lines, breaks;
  } cases[] = {
      {"", false, {}, {}},
      {"a", false, {"a"}, {""}},
      {"a\n", false, {"a"}, {"\n"}},
      {"a\r\nb", false, {"a", "b"}, {"\r\n", ""}},
      {"\r\n\n\r", false, {"", "", ""}, {"\r\n", "\n", "\r"}},
      {"a\rb\n", false, {"a", "b"}, {"\r", "\n"}},
      {"\xEF\xBB\xBF", true, {}, {}},
      {"\xEF\xBB\xBFx\r\n", true, {"x"}, {"\r\n"}},
      {"x\xEF\xBB\xBF", false, {"x\xEF\xBB\xBF"}, {""}},  // a mark later on is text
  };
  for (const auto& c : cases) {
    auto t = split_lines(c.bytes);
    EXPECT_EQ(t.bom, c.bom);
    EXPECT_EQ(t.lines, c.lines);
    EXPECT_EQ(t.breaks, c.breaks);
    // Joining must give back the same bytes, mark and mixed breaks included, as the rewriters rely
    // on this.
    EXPECT_EQ(join_lines(t), c.bytes);
  }
}

// The split lines also serve as the lines to show, so nothing is masked in the expected text.
std::string diff(const std::string& a, const std::string& b, int context = 3) {
  auto x = split_lines(a), y = split_lines(b);
  return tools::unified_diff("f.txt", x, y, x.lines, y.lines, context);
}

TEST(UnifiedDiff, HunksWithContextMergeWhenClose) {
  std::string a, b;
  for (int i = 1; i <= 20; ++i) {
    a += "l" + std::to_string(i) + "\n";
    b += (i == 3 || i == 8 || i == 18 ? "L" : "l") + std::to_string(i) + "\n";
  }
  // Four unchanged lines lie between changes 3 and 8, fewer than the 3 + 3 lines of context, so
  // they share a hunk. Nine lie between 8 and 18, so that change gets its own.
  EXPECT_EQ(diff(a, b),
            "--- a/f.txt\n+++ b/f.txt\n"
            "@@ -1,11 +1,11 @@\n l1\n l2\n-l3\n+L3\n l4\n l5\n l6\n l7\n-l8\n+L8\n l9\n l10\n l11\n"
            "@@ -15,6 +15,6 @@\n l15\n l16\n l17\n-l18\n+L18\n l19\n l20\n");
  EXPECT_EQ(diff(a, b, 0), "--- a/f.txt\n+++ b/f.txt\n@@ -3 +3 @@\n-l3\n+L3\n@@ -8 +8 @@\n-l8\n+L8\n@@ -18 +18 @@\n-l18\n+L18\n");
  EXPECT_EQ(diff(a, a), "");
}

TEST(UnifiedDiff, RunsOfChangesAndTheMissingFinalBreak) {
  EXPECT_EQ(diff("a\nb\nc", "a\nB\nC"),
            "--- a/f.txt\n+++ b/f.txt\n@@ -1,3 +1,3 @@\n a\n-b\n-c\n\\ No newline at end of file\n+B\n+C\n"
            "\\ No newline at end of file\n");
  // Only the break differs here, yet the line counts as changed.
  EXPECT_EQ(diff("a\nb\n", "a\nb"),
            "--- a/f.txt\n+++ b/f.txt\n@@ -1,2 +1,2 @@\n a\n-b\n+b\n\\ No newline at end of file\n");
  // Different line counts: the part between the common head and tail differs.
  EXPECT_EQ(diff("a\nb\nc\n", "a\nc\n"), "--- a/f.txt\n+++ b/f.txt\n@@ -1,3 +1,2 @@\n a\n-b\n c\n");
  EXPECT_EQ(diff("a\n", "a\nb\n"), "--- a/f.txt\n+++ b/f.txt\n@@ -1 +1,2 @@\n a\n+b\n");
  // A count of 1 is left out of the hunk header, while an empty side reads 0,0.
  EXPECT_EQ(diff("", "x\n", 0), "--- a/f.txt\n+++ b/f.txt\n@@ -0,0 +1 @@\n+x\n");
}

}  // namespace
