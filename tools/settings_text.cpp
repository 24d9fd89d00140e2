#include "tools/settings_text.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "tools/text_lines.h"

namespace tools {

namespace {

constexpr std::string_view kIdentifierParent = "applicationIdentifier";
constexpr std::string_view kIdentifierLine = "    Android";

bool plain_char(char c) {
  return std::isalnum(uint8_t(c)) || uint8_t(c) >= 0x80 || c == ' ' || c == '_' || c == '.' || c == '-' ||
         c == '(' || c == ')' || c == '/' || c == '+';
}

// The words YAML 1.1 reads as booleans or null; compared without case, as some readers do.
bool reserved_word(std::string_view v) {
  static constexpr std::string_view kWords[] = {"y", "n", "yes", "no", "true", "false", "on", "off", "null"};
  return std::any_of(std::begin(kWords), std::end(kWords), [&](std::string_view w) {
    return w.size() == v.size() &&
           std::equal(w.begin(), w.end(), v.begin(), [](char a, char b) { return a == std::tolower(uint8_t(b)); });
  });
}

size_t indentation(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

// A line read as a key line: its key, where the key stands, and where its value starts.
struct KeyLine {
  std::string_view key;
  size_t indent = 0;  // of the key (past a sequence's "- ")
  bool entry = false;  // the key follows "- "
  std::optional<size_t> value_at;  // past the separator; none for "key:" at the end of the line
};

std::optional<KeyLine> key_line(std::string_view line, const std::regex& separator) {
  KeyLine k;
  k.indent = indentation(line);
  std::string_view body = line.substr(k.indent);
  if (body.empty() || body[0] == '#') return std::nullopt;
  while (body.starts_with("- ")) {
    k.entry = true;
    size_t more = 2 + indentation(body.substr(2));
    k.indent += more;
    body.remove_prefix(more);
  }
  std::cmatch m;
  if (std::regex_search(body.data(), body.data() + body.size(), m, separator) && m.position(0) > 0) {
    k.key = body.substr(0, size_t(m.position(0)));
    k.value_at = k.indent + size_t(m.position(0) + m.length(0));
    return k;
  }
  size_t end = body.find_last_not_of(' ');
  if (end == std::string_view::npos || body[end] != ':' || end == 0) return std::nullopt;
  k.key = body.substr(0, end);
  return k;
}

// Where the scalar that starts at `at` ends, or none when it is quoted and not closed on the line.
std::optional<size_t> scalar_end(std::string_view line, size_t at) {
  if (at >= line.size()) return at;
  if (line[at] == '\'') {
    for (size_t i = at + 1; i < line.size(); ++i) {
      if (line[i] != '\'') continue;
      if (i + 1 < line.size() && line[i + 1] == '\'') {
        ++i;
        continue;
      }
      return i + 1;
    }
    return std::nullopt;
  }
  if (line[at] == '"') {
    for (size_t i = at + 1; i < line.size(); ++i) {
      if (line[i] == '\\') ++i;
      else if (line[i] == '"') return i + 1;
    }
    return std::nullopt;
  }
  size_t end = line.size();
  for (size_t i = at + 1; i < line.size(); ++i) {
    if (line[i] == '#' && (line[i - 1] == ' ' || line[i - 1] == '\t')) {
      end = i;
      break;
    }
  }
  while (end > at + 1 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  return end;
}

// The next line that is neither blank nor a comment is indented deeper than `indent`.
bool deeper_line_follows(const std::vector<std::string>& lines, size_t n, size_t indent) {
  for (size_t i = n + 1; i < lines.size(); ++i) {
    const size_t at = lines[i].find_first_not_of(' ');
    if (at == std::string::npos || lines[i][at] == '#') continue;
    return at > indent;
  }
  return false;
}

// `rest` is empty, or blanks with perhaps a comment after them.
bool only_a_comment(std::string_view rest) {
  const size_t at = rest.find_first_not_of(" \t");
  return at == std::string_view::npos || (at > 0 && rest[at] == '#');
}

struct Parent {
  size_t indent;
  std::string key;
};

}  // namespace

std::string settings_scalar(std::string_view value) {
  const bool plain = !value.empty() && (std::isalpha(uint8_t(value[0])) || value[0] == '_' || uint8_t(value[0]) >= 0x80) &&
                     value.back() != ' ' && std::all_of(value.begin(), value.end(), plain_char) &&
                     !reserved_word(value);
  if (plain) return std::string(value);
  std::string out = "'";
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::string rewrite_keys(std::string_view text, const std::regex& separator, const std::vector<KeyEdit>& edits,
                         std::vector<KeyReport>& reports) {
  struct Anchor {
    size_t indent;
    std::string key;
  };
  std::vector<Anchor> anchors;
  for (const KeyEdit& e : edits) {
    const size_t indent = indentation(e.anchor);
    std::string key(e.anchor.substr(indent));
    while (!key.empty() && key.back() == ':') key.pop_back();
    anchors.push_back({indent, key});
  }
  reports.assign(edits.size(), {});

  TextLines t = split_lines(text);
  std::vector<Parent> parents;
  for (size_t n = 0; n < t.lines.size(); ++n) {
    std::string& line = t.lines[n];
    if (indentation(line) == 0 && (line.starts_with("%") || line.starts_with("---") || line.starts_with("..."))) {
      parents.clear();  // a directive or a new document
      continue;
    }
    const std::optional<KeyLine> k = key_line(line, separator);
    if (!k) continue;
    while (!parents.empty() && parents.back().indent >= k->indent) parents.pop_back();
    const Parent* parent = parents.empty() ? nullptr : &parents.back();
    const size_t depth = parents.size();
    Parent self{k->indent, std::string(k->key)};  // the key outlives the line's rewrite
    for (size_t e = 0; e < edits.size(); ++e) {
      const Anchor& a = anchors[e];
      if (self.key != a.key) continue;
      if (a.indent > 0 ? k->indent != a.indent || k->entry : depth > 1) continue;
      if (std::string_view(line).substr(0, k->indent + self.key.size()) == kIdentifierLine &&
          (!parent || parent->key != kIdentifierParent))
        continue;
      const int line_no = int(n + 1);
      // A value that goes on over deeper lines (or a mapping below the key) is more than this
      // line; rewriting the line alone would leave the rest behind.
      if (deeper_line_follows(t.lines, n, k->indent)) {
        reports[e].left_alone.push_back({line_no, "its value goes on over the lines below it"});
        continue;
      }
      if (!k->value_at) {
        reports[e].left_alone.push_back({line_no, "it has no value on its line"});
        continue;
      }
      size_t at = *k->value_at;
      while (at < line.size() && line[at] == ' ') ++at;
      const std::optional<size_t> end = scalar_end(line, at);
      if (!end) {
        reports[e].left_alone.push_back({line_no, "its quoted value is not closed on its line"});
        continue;
      }
      // Only blanks and a comment may follow a value; anything else would join the new one.
      if (!only_a_comment(std::string_view(line).substr(*end))) {
        reports[e].left_alone.push_back({line_no, "its value is followed by more than a comment"});
        continue;
      }
      line = line.substr(0, at) + edits[e].scalar + line.substr(*end);
      ++reports[e].written;
      break;  // one edit per line: the key is now another value
    }
    parents.push_back(std::move(self));
  }
  return join_lines(t);
}

}  // namespace tools
