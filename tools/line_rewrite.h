#pragma once
// The two line rewrites of the build configuration tool, on text in memory. A value is found
// either between a prefix and a suffix behind an anchor (the manifest's attributes) or as the
// second piece of a line split at a separator (the project settings' "key: value" lines).
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// What a pass over one text did.
struct RewriteReport {
  int matched = 0;              // lines holding the anchor
  int rewritten = 0;            // lines whose value was put in (whether or not it differed)
  std::vector<int> left_alone;  // 1-based lines holding the anchor but not the prefix and suffix after it
};

// `line` with the text between the first `prefix` at or after the first `anchor` and the next
// `suffix` after that prefix replaced by `value`; nullopt when the anchor, the prefix or the
// suffix is missing.
std::optional<std::string> replace_delimited(const std::string& line, std::string_view anchor,
                                             std::string_view prefix, std::string_view suffix,
                                             std::string_view value);
// Every line of `text` that holds `anchor` rewritten by replace_delimited; lines that lack the
// prefix or suffix stay as they are and are listed in the report.
std::string rewrite_delimited(std::string_view text, std::string_view anchor, std::string_view prefix,
                              std::string_view suffix, std::string_view value, RewriteReport& report);

// The project-settings rule for one line holding the anchor: the line split at `separator`,
// with `value` in place of the second piece; nullopt when it splits into fewer than two pieces,
// or when its first piece is four spaces and "Android" and `previous` (the line above, as
// rewritten) does not hold "applicationIdentifier".
std::optional<std::string> replace_separated(const std::string& line, const std::regex& separator,
                                             std::string_view value, std::string_view previous);
// Every line of `text` that holds `anchor` rewritten by replace_separated, top to bottom.
std::string rewrite_separated(std::string_view text, std::string_view anchor, const std::regex& separator,
                              std::string_view value, RewriteReport& report);

}  // namespace tools
