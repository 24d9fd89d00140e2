#pragma once
// A unified diff ("--- a/x", "+++ b/x", "@@ -l,n +l,n @@" hunks) between two versions of a text.
#include <string>
#include <vector>

#include "tools/text_lines.h"

namespace tools {

// The diff of `before` and `after` under `name`, with `context` unchanged lines around each
// change; empty when they are the same. Lines are compared as they are and printed as `shown_*`
// (the same lines, perhaps with secrets hidden), each ending in "\n"; a changed last line
// without a break is marked "\ No newline at end of file". A rewrite keeps the line count, so
// lines pair up one for one; otherwise everything between the common head and tail differs.
std::string unified_diff(const std::string& name, const TextLines& before, const TextLines& after,
                         const std::vector<std::string>& shown_before, const std::vector<std::string>& shown_after,
                         int context = 3);

}  // namespace tools
