#pragma once
// A text file as lines, keeping what a line-by-line rewrite must give back unchanged: a UTF-8
// byte-order mark, each line's own break (LF, CRLF or a lone CR) and whether the last line
// has one. join_lines(split_lines(x)) == x for any bytes x.
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct TextLines {
  bool bom = false;
  std::vector<std::string> lines;   // without their breaks (and without the mark)
  std::vector<std::string> breaks;  // one per line: "\n", "\r\n", "\r", or "" for a last line without one
};

// Splits bytes into lines; an empty text has no lines.
TextLines split_lines(std::string_view bytes);
// The bytes of `text`, mark and breaks included.
std::string join_lines(const TextLines& text);

}  // namespace tools
