#pragma once
// The project settings as "key: value" lines nested by indentation (the engine's YAML-like
// .asset text): which line holds a key, under which parent, and where its value's scalar
// starts and ends, so that a rewrite changes that scalar and nothing else on the line.
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tools {

// `value` as a settings scalar that reads back as exactly that text: as it is when no reader
// could take it for anything else (a null, a boolean, a number, a comment, a flow collection,
// an indicator), else in single quotes. `value` must pass unwritable().
std::string settings_scalar(std::string_view value);

// One change. `anchor` names the key: "companyName" is a key of the top-level mapping; with
// indentation ("    Android:") the key must stand at exactly that indentation. A key line
// "    Android" counts only directly under the key "applicationIdentifier".
struct KeyEdit {
  std::string anchor;
  std::string scalar;  // the new value as it is to stand in the file (see settings_scalar)
};

// What one edit did.
struct KeyReport {
  int written = 0;                                  // values set (whether or not they differed)
  std::vector<std::pair<int, std::string>> left_alone;  // line and why, for keys whose value could not be set
};

// `text` with every edit made; a key line's value is what follows the first match of
// `separator` (a quoted scalar up to its closing quote, a plain one up to a comment), and a
// value that goes on over the next lines is left alone. `reports` gets one entry per edit.
std::string rewrite_keys(std::string_view text, const std::regex& separator, const std::vector<KeyEdit>& edits,
                         std::vector<KeyReport>& reports);

}  // namespace tools
