#include "tools/manifest_text.h"

#include <map>
#include <utility>

namespace tools {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool name_start(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || uint8_t(c) >= 0x80;
}

bool name_end(char c) { return blank(c) || c == '/' || c == '>' || c == '<' || c == '=' || c == '"' || c == '\''; }

// Offset just past the markup that starts at `at` with `open` and ends with `close`, or the end
// of the text when it never ends.
size_t past(std::string_view text, size_t at, std::string_view open, std::string_view close) {
  size_t end = text.find(close, at + open.size());
  return end == std::string_view::npos ? text.size() : end + close.size();
}

// Offset just past a declaration such as <!DOCTYPE ...>, whose [internal subset] may hold '>'.
size_t past_declaration(std::string_view text, size_t at) {
  int depth = 0;
  for (size_t i = at + 2; i < text.size(); ++i) {
    if (text[i] == '[') ++depth;
    else if (text[i] == ']' && depth > 0) --depth;
    else if (text[i] == '>' && depth == 0) return i + 1;
  }
  return text.size();
}

// Reads the tag whose name starts at `at`; returns where scanning goes on.
size_t read_tag(std::string_view text, size_t lt, size_t at, std::vector<XmlTag>& tags) {
  XmlTag tag;
  tag.at = lt;
  size_t i = at;
  while (i < text.size() && !name_end(text[i])) ++i;
  tag.name = text.substr(at, i - at);
  while (true) {
    while (i < text.size() && blank(text[i])) ++i;
    if (i >= text.size() || text[i] == '<') break;  // broken: the next markup starts here
    if (text[i] == '>') {
      tag.closed = true;
      ++i;
      break;
    }
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '>') {
      tag.closed = true;
      i += 2;
      break;
    }
    const size_t name_at = i;
    while (i < text.size() && !name_end(text[i])) ++i;
    if (i == name_at) break;  // a stray '/', quote or '='
    XmlAttribute a;
    a.name = text.substr(name_at, i - name_at);
    while (i < text.size() && blank(text[i])) ++i;
    if (i >= text.size() || text[i] != '=') break;
    ++i;
    while (i < text.size() && blank(text[i])) ++i;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) break;
    a.quote = text[i++];
    a.value_at = i;
    // A '<' cannot stand in an attribute value: an unclosed quote ends at the next markup
    // instead of swallowing it.
    while (i < text.size() && text[i] != a.quote && text[i] != '<') ++i;
    if (i >= text.size() || text[i] == '<') break;
    a.value_end = i++;
    tag.attributes.push_back(a);
  }
  tags.push_back(std::move(tag));
  return i;
}

}  // namespace

const XmlAttribute* XmlTag::find(std::string_view attribute) const {
  for (const XmlAttribute& a : attributes)
    if (a.name == attribute) return &a;
  return nullptr;
}

std::vector<XmlTag> xml_start_tags(std::string_view text, bool in_comments) {
  std::vector<XmlTag> tags;
  size_t i = 0;
  while ((i = text.find('<', i)) != std::string_view::npos) {
    std::string_view here = text.substr(i);
    if (here.starts_with("<!--")) {
      i = in_comments ? i + 4 : past(text, i, "<!--", "-->");
    } else if (here.starts_with("<![CDATA[")) {
      i = past(text, i, "<![CDATA[", "]]>");
    } else if (here.starts_with("<?")) {
      i = past(text, i, "<?", "?>");
    } else if (here.starts_with("<!")) {
      i = past_declaration(text, i);
    } else if (here.starts_with("</")) {
      i += 2;  // an end tag holds no attributes; its '>' is plain text to this scan
    } else if (i + 1 < text.size() && name_start(text[i + 1])) {
      i = read_tag(text, i, i + 1, tags);
    } else {
      ++i;
    }
  }
  return tags;
}

std::string xml_escaped(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

int line_at(std::string_view text, size_t offset) {
  int line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

std::string rewrite_attributes(std::string_view text, const std::vector<AttributeEdit>& edits,
                               std::vector<AttributeReport>& reports) {
  const std::vector<XmlTag> tags = xml_start_tags(text);
  // Value spans by where they start; an edit later in the list wins a span an earlier one set.
  std::map<size_t, std::pair<size_t, std::string>> changes;
  reports.assign(edits.size(), {});
  for (size_t e = 0; e < edits.size(); ++e) {
    const AttributeEdit& edit = edits[e];
    const std::string escaped = xml_escaped(edit.value);
    for (const XmlTag& tag : tags) {
      const XmlAttribute* named = tag.find("android:name");
      if (edit.name.empty() ? !tag.find(edit.attribute)
                            : !named || text.substr(named->value_at, named->value_end - named->value_at) != edit.name)
        continue;
      const int line = line_at(text, named && !edit.name.empty() ? named->value_at : tag.at);
      if (!tag.closed) {
        reports[e].left_alone.push_back(line);
        continue;
      }
      bool set = false;
      for (const XmlAttribute& a : tag.attributes) {
        if (a.name != edit.attribute) continue;
        changes[a.value_at] = {a.value_end, escaped};
        set = true;
        ++reports[e].written;
      }
      if (!set) reports[e].left_alone.push_back(line);
    }
  }
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  for (const auto& [at, change] : changes) {
    out.append(text.substr(from, at - from));
    out += change.second;
    from = change.first;
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace tools
