/*
 * Replaces one value in each line that holds an anchor, found either between a prefix and a suffix
 * or between two separator matches. The text is split into lines, fitting lines are changed in
 * place and all are joined again with their own breaks. A line that does not fit yields no value
 * and stays as it was, and the report tells the caller.
 */
#include "tools/line_rewrite.h"

#include "tools/text_lines.h"

namespace tools {

std::optional<std::string> replace_delimited(const std::string& line, std::string_view anchor,
                                             std::string_view prefix, std::string_view suffix,
                                             std::string_view value) {
  size_t i = line.find(anchor);
  if (i == std::string::npos) return std::nullopt;
  // Starting at the anchor skips earlier values: in a="1" b="2" with anchor b and prefix =", the 2
  // is replaced.
  size_t j = line.find(prefix, i);
  if (j == std::string::npos) return std::nullopt;
  size_t value_at = j + prefix.size();
  // Searching from the value's start lets an empty value match, with the suffix right there.
  size_t k = line.find(suffix, value_at);
  if (k == std::string::npos) return std::nullopt;
  std::string out = line.substr(0, value_at);
  out += value;
  out += std::string_view(line).substr(k);
  return out;
}

std::string rewrite_delimited(std::string_view text, std::string_view anchor, std::string_view prefix,
                              std::string_view suffix, std::string_view value, RewriteReport& report) {
  TextLines t = split_lines(text);
  for (size_t n = 0; n < t.lines.size(); ++n) {
    std::string& line = t.lines[n];
    if (line.find(anchor) == std::string::npos) continue;
    ++report.matched;
    if (auto out = replace_delimited(line, anchor, prefix, suffix, value)) {
      line = std::move(*out);
      ++report.rewritten;
    } else {
      // Counted from 1, for use in messages.
      report.left_alone.push_back(int(n + 1));
    }
  }
  return join_lines(t);
}

std::optional<std::string> replace_separated(const std::string& line, const std::regex& separator,
                                             std::string_view value, std::string_view previous) {
  // In "productName: Old: x" split at ": ", the matches are at 11 and 16, so positions 13 to 15
  // are replaced and ": x" stays. Without a second match the value runs to the end of the line.
  std::sregex_iterator match(line.begin(), line.end(), separator), end;
  if (match == end) return std::nullopt;
  const size_t first_end = size_t(match->position());
  const size_t value_at = first_end + size_t(match->length());
  ++match;
  const size_t value_end = match != end ? size_t(match->position()) : line.size();
  if (std::string_view(line).substr(0, first_end) == "    Android" &&
      previous.find("applicationIdentifier") == std::string_view::npos)
    return std::nullopt;
  std::string out = line.substr(0, value_at);
  out += value;
  out += std::string_view(line).substr(value_end);
  return out;
}

std::string rewrite_separated(std::string_view text, std::string_view anchor, const std::regex& separator,
                              std::string_view value, RewriteReport& report) {
  TextLines t = split_lines(text);
  std::string previous;
  for (std::string& line : t.lines) {
    if (line.find(anchor) != std::string::npos) {
      ++report.matched;
      if (auto out = replace_separated(line, separator, value, previous)) {
        line = std::move(*out);
        ++report.rewritten;
      }
    }
    // Updated for every line, anchor or not, so only the line directly above can open the Android
    // section.
    previous = line;
  }
  return join_lines(t);
}

}  // namespace tools
