#pragma once
// The Android manifest as XML text: its start tags and their attributes by position, so that a
// rewrite changes one attribute's value and nothing around it, however the element is spread
// over lines. Not a validating parser: it finds tags in any bytes and marks the broken ones.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct XmlAttribute {
  std::string_view name;
  size_t value_at = 0, value_end = 0;  // the value between its quotes, as written (escaped)
  char quote = '"';
};

struct XmlTag {
  std::string_view name;
  size_t at = 0;        // where its '<' is
  bool closed = false;  // false: a quote, '=' or '>' is missing before the next '<' or the end
  std::vector<XmlAttribute> attributes;  // those read whole, in order

  // The first attribute called `attribute`, or null.
  const XmlAttribute* find(std::string_view attribute) const;
};

// Every start tag (and empty-element tag) of `text`, in order. Comments, CDATA sections,
// processing instructions and declarations are skipped, unless `in_comments`, which reads
// the markup inside comments as tags too.
std::vector<XmlTag> xml_start_tags(std::string_view text, bool in_comments = false);
// `value` with & < > " and ' written as entities, as an attribute value in either quote.
std::string xml_escaped(std::string_view value);
// The 1-based line holding byte `offset` of `text` (LF, CRLF or CR breaks).
int line_at(std::string_view text, size_t offset);

// One change: the value of `attribute` on each element whose android:name is `name` (a
// meta-data entry), or on each element carrying `attribute` when `name` is empty.
struct AttributeEdit {
  std::string name;
  std::string attribute;
  std::string value;  // the text it reads as; written escaped
};

// What one edit did.
struct AttributeReport {
  int written = 0;                // attribute values set (whether or not they differed)
  std::vector<int> left_alone;    // lines of elements that matched but are broken or lack the attribute
};

// `text` with every edit made, each only inside the value it names; `reports` gets one entry
// per edit.
std::string rewrite_attributes(std::string_view text, const std::vector<AttributeEdit>& edits,
                               std::vector<AttributeReport>& reports);

}  // namespace tools
