// Values with the two formats' special characters go in escaped or quoted and read back
// exactly, by readers of the formats written here for the test; values neither format can hold
// are refused.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tools/project_fixture.h"
#include "tools/settings_text.h"

namespace {

using toolstest::Project;
using toolstest::read_bytes;

// --- A strict reader of the manifest: the meta-data values by android:name and the
// android:screenOrientation values, or nullopt when the text is not well-formed XML (for the
// parts of XML these files use: a declaration, comments, elements, attributes, text).
struct ManifestValues {
  // A multimap, because the manifest holds two Package_Name entries and the tests check both.
  std::multimap<std::string, std::string> meta;
  std::vector<std::string> orientations;
};

// Decodes the inside of an attribute value. Just the five named entities are known, so a numeric
// reference counts as an error, as do a bare '<', a bare '&' and the enclosing quote character.
std::optional<std::string> xml_decoded(std::string_view raw, char quote) {
  static const std::map<std::string, std::string> kEntities = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '<' || raw[i] == quote) return std::nullopt;
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    size_t end = raw.find(';', i);
    if (end == std::string_view::npos) return std::nullopt;
    // The name lies between '&' and ';': for "&lt;" with i = 0, end is 3 and the two characters
    // from 1 are "lt".
    auto it = kEntities.find(std::string(raw.substr(i + 1, end - i - 1)));
    if (it == kEntities.end()) return std::nullopt;
    out += it->second;
    // Moves to the ';', which the loop's own increment then passes.
    i = end;
  }
  return out;
}

std::optional<ManifestValues> read_manifest(std::string_view x) {
  ManifestValues v;
  // Names of the elements still open, innermost last. A closing tag has to match the last one, and
  // at the end of the text none may be left.
  std::vector<std::string> open;
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < x.size() && std::string_view(" \t\r\n").find(x[i]) != std::string_view::npos) ++i;
  };
  auto name = [&] {
    size_t from = i;
    // The cast matters: isalnum is undefined for negative values, which the bytes of UTF-8 text
    // can be where char is signed.
    while (i < x.size() && (std::isalnum(uint8_t(x[i])) || x[i] == ':' || x[i] == '_' || x[i] == '-' || x[i] == '.'))
      ++i;
    return std::string(x.substr(from, i - from));
  };
  while (i < x.size()) {
    if (x[i] != '<') {
      // Text between elements is checked but not kept. Quotes are ordinary characters there, so
      // '\0' is passed as the quote.
      if (x[i] == '&' && !xml_decoded(x.substr(i, x.find(';', i) - i + 1), '\0')) return std::nullopt;
      ++i;
      continue;
    }
    for (auto [open_mark, close_mark] : {std::pair{"<?", "?>"}, std::pair{"<!--", "-->"}}) {
      if (x.substr(i).starts_with(open_mark)) {
        size_t end = x.find(close_mark, i);
        if (end == std::string_view::npos) return std::nullopt;
        i = end + std::string_view(close_mark).size();
      }
    }
    // After a skipped declaration or comment the position can be on text or at the end, which the
    // outer loop handles.
    if (i >= x.size() || x[i] != '<') continue;
    if (x.substr(i).starts_with("</")) {
      i += 2;
      std::string n = name();
      skip_blanks();
      if (open.empty() || open.back() != n || i >= x.size() || x[i] != '>') return std::nullopt;
      open.pop_back();
      ++i;
      continue;
    }
    ++i;
    std::string element = name();
    if (element.empty()) return std::nullopt;
    std::map<std::string, std::string> attributes;
    while (true) {
      skip_blanks();
      if (i >= x.size()) return std::nullopt;
      if (x[i] == '>' || x.substr(i).starts_with("/>")) break;
      std::string a = name();
      skip_blanks();
      if (a.empty() || i >= x.size() || x[i] != '=') return std::nullopt;
      ++i;
      skip_blanks();
      if (i >= x.size() || (x[i] != '"' && x[i] != '\'')) return std::nullopt;
      const char q = x[i++];
      // The value ends at the same kind of quote that opened it, so a double quote may stand
      // inside single quotes.
      const size_t end = x.find(q, i);
      if (end == std::string_view::npos) return std::nullopt;
      auto value = xml_decoded(x.substr(i, end - i), q);
      // XML allows an attribute once per element; a rewrite that added a second android:value
      // would be caught here.
      if (!value || attributes.count(a)) return std::nullopt;
      attributes[a] = *value;
      i = end + 1;
    }
    if (x[i] == '>') {
      // Elements ending in "/>" are complete and never go on the stack.
      open.push_back(element);
      ++i;
    } else {
      i += 2;
    }
    // A missing attribute is read as an empty string, so a meta-data element without a value is
    // still recorded.
    if (element == "meta-data") v.meta.emplace(attributes["android:name"], attributes["android:value"]);
    if (attributes.count("android:screenOrientation")) v.orientations.push_back(attributes["android:screenOrientation"]);
  }
  if (!open.empty()) return std::nullopt;
  return v;
}

// --- How a YAML 1.1 reader takes the value text after "key: ": the string it reads, or
// nullopt when it reads something else (a null, a boolean, a number, a date, a collection)
// or fails.
std::optional<std::string> yaml_string(std::string_view v) {
  // After a closing quote only blanks may follow, or a comment with a blank before it: "'it''s' #
  // note" passes and "'a' b" doesn't.
  auto blank_rest = [](std::string_view rest) {
    size_t at = rest.find_first_not_of(' ');
    return at == std::string_view::npos || (at > 0 && rest[at] == '#');
  };
  if (!v.empty() && v[0] == '\'') {
    std::string out;
    // Inside single quotes a doubled quote stands for one and a lone one ends the value, so
    // 'it''s' reads as it's. Backslashes are plain text here.
    for (size_t i = 1; i < v.size(); ++i) {
      if (v[i] != '\'') {
        out += v[i];
      } else if (i + 1 < v.size() && v[i + 1] == '\'') {
        out += '\'';
        ++i;
      } else {
        return blank_rest(v.substr(i + 1)) ? std::optional(out) : std::nullopt;
      }
    }
    return std::nullopt;
  }
  if (!v.empty() && v[0] == '"') {
    std::string out;
    for (size_t i = 1; i < v.size(); ++i) {
      if (v[i] == '"') return blank_rest(v.substr(i + 1)) ? std::optional(out) : std::nullopt;
      if (v[i] == '\\') {
        if (++i >= v.size()) return std::nullopt;
        const char e = v[i];
        if (e == '\\' || e == '"' || e == '/') out += e;
        else if (e == 'n') out += '\n';
        else if (e == 't') out += '\t';
        else return std::nullopt;  // no other escape is needed here
      } else {
        out += v[i];
      }
    }
    return std::nullopt;
  }
  // A plain scalar: up to a comment, without surrounding blanks.
  std::string s(v);
  // '#' starts a comment only after a blank: "Cube #1" is cut to "Cube", while "Cube#1" stays
  // whole.
  if (size_t c = s.find(" #"); c != std::string::npos) s.resize(c);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.empty()) return std::nullopt;  // null
  if (std::string_view(",[]{}#&*!|>'\"%@`").find(s[0]) != std::string_view::npos) return std::nullopt;
  // These three are special only alone or before a blank, so ":start" is text and "- x" a list
  // entry. "-1" gets past this check and is refused as a number below.
  if (std::string_view("-?:").find(s[0]) != std::string_view::npos && (s.size() == 1 || s[1] == ' '))
    return std::nullopt;
  if (s.find(": ") != std::string::npos || s.back() == ':') return std::nullopt;  // a mapping
  // YAML 1.1's implicit types.
  static const std::regex kOther(
      "~|null|Null|NULL"
      "|y|Y|yes|Yes|YES|n|N|no|No|NO|true|True|TRUE|false|False|FALSE|on|On|ON|off|Off|OFF"
      "|[-+]?0b[0-1_]+|[-+]?0[0-7_]+|[-+]?(0|[1-9][0-9_]*)|[-+]?0x[0-9a-fA-F_]+|[-+]?[1-9][0-9_]*(:[0-5]?[0-9])+"
      "|[-+]?([0-9][0-9_]*)?\\.[0-9.]*([eE][-+][0-9]+)?|[-+]?[0-9][0-9_]*(:[0-5]?[0-9])+\\.[0-9_]*"
      "|[-+]?\\.(inf|Inf|INF)|\\.(nan|NaN|NAN)"
      "|[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([Tt]|[ \\t]+)?.*"
      "|<<|=");
  // The whole text has to match, so "No" and "Yes" are refused while "Nope" and "Yesterday" are
  // strings. "12:30" is refused as a base-60 number.
  if (std::regex_match(s, kOther)) return std::nullopt;
  return s;
}

// The value text of the first line "<indent><key>: " in `settings`.
std::string settings_value(const std::string& settings, const std::string& key_line) {
  // The leading break fixes the indent, and the first match counts. For "    Android" this relies
  // on the identifier's entry standing before other Android lines of that depth.
  size_t at = settings.find("\n" + key_line + ": ");
  if (at == std::string::npos) return "<no line " + key_line + ">";
  // The 3 covers the break, the colon and the blank: for "  productName", 13 characters long, the
  // value starts 16 after the match.
  at += key_line.size() + 3;
  return settings.substr(at, settings.find('\n', at) - at);
}

// The round trips below are only as strict as these readers: one that accepted too much would hide
// a bad escape.
TEST(BuildConfigValues, TheReadersOfTheTestReadWhatTheyShould) {
  EXPECT_EQ(yaml_string("Old Cube Game"), "Old Cube Game");
  EXPECT_EQ(yaml_string("Cube #1"), "Cube");  // a comment
  EXPECT_EQ(yaml_string("Cube#1 # note"), "Cube#1");  // '#' after a letter is text
  EXPECT_EQ(yaml_string("'it''s' # note"), "it's");
  for (const char* other : {"", "~", "null", "Yes", "off", "12", "0x1F", "1.0", ".inf", "2001-12-14", "12:30", "[Beta] x",
                            "{a: b}", "a: b", "- x", "'open", "*ref", "'a' b"})
    EXPECT_EQ(yaml_string(other), std::nullopt) << other;
  auto m = read_manifest(R"(<?xml version="1.0"?><m><!-- c --><meta-data android:name="a" android:value='x&amp;&lt;"' /></m>)");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->meta.find("a")->second, "x&<\"");
  for (const char* bad : {R"(<m a="x<y"/>)", R"(<m a="x&y"/>)", R"(<m a="x"></n>)", R"(<m a="1" a="2"/>)", "<m>"})
    EXPECT_FALSE(read_manifest(bad)) << bad;
}

TEST(BuildConfigValues, SpecialsAreEscapedOrQuotedAndReadBackExactly) {
  // Each value would break or change its meaning in at least one format if written as it is, or
  // checks that harmless-looking bytes, such as UTF-8 text, come through unchanged.
  const std::vector<std::string> values = {
      "com.a&b<c>", "Cube #1", "null", "~", "Yes", "no", "ON", "[Beta] x", "{x}", " leading", "trailing ", "  both  ",
      "a: b", "ends:", ":start", "- dash", "? q", "it's", "\"quoted\"", "'single'", "100%", "@home", "`tick`", "*star",
      "&anchor", "!tag", "|", ">", "2048", "1.0", "-1", "+1", ".5", "0x1F", "1_000", "12:30", "2001-12-14", "<<", "=",
      "a,b", "a # b", "a\\b", "立方体 画画", "Café Cubes", "x\xc2\xa0y",
  };
  for (const std::string& v : values) {
    Project p("lf");
    auto r = toolstest::run_command(
        {"--project", p.dir.string(), "--package", v, "--product", v, "--company", v, "--app-key", v});
    ASSERT_EQ(r.status, 0) << v << "\n" << r.err;
    const std::string manifest = read_bytes(p.manifest()), settings = read_bytes(p.settings());
    auto m = read_manifest(manifest);
    ASSERT_TRUE(m) << v << ": the manifest is no longer well-formed XML";
    // Checked before the loop, which would pass without comparing anything if no entry were found.
    ASSERT_EQ(m->meta.count("Package_Name"), 2u);
    for (auto [it, end] = m->meta.equal_range("Package_Name"); it != end; ++it) EXPECT_EQ(it->second, v);
    EXPECT_EQ(m->meta.find("UMENG_APPKEY")->second, v);
    // A neighbouring entry that no option sets has to keep its value.
    EXPECT_EQ(m->meta.find("UMENG_CHANNEL")->second, "official");
    for (const char* key : {"  productName", "  companyName", "    Android"})
      EXPECT_EQ(yaml_string(settings_value(settings, key)), v) << key << ": " << settings_value(settings, key);
    // A second run finds the quoted and escaped values and changes nothing.
    auto again = toolstest::run_command(
        {"--project", p.dir.string(), "--package", v, "--product", v, "--company", v, "--app-key", v});
    ASSERT_EQ(again.status, 0) << again.err;
    // Escaping must not pile up: "&amp;" may not turn into "&amp;amp;" when the same value is
    // written again.
    EXPECT_EQ(read_bytes(p.manifest()), manifest) << v;
    EXPECT_EQ(read_bytes(p.settings()), settings) << v;
  }
}

TEST(BuildConfigValues, PlainTextStaysPlain) {
  // "e5", "Nope" and "Yesterday" only resemble a number or a boolean, so quoting them would be
  // needless.
  for (const char* v : {"Acme Cubes", "com.acme.cubes", "Cube-Paint (Deluxe)", "立方体", "e5", "Nope", "Yesterday"})
    EXPECT_EQ(tools::settings_scalar(v), v);
  // An apostrophe inside a word would also read back unquoted, but it gets quotes all the same,
  // with the inner one doubled.
  EXPECT_EQ(tools::settings_scalar("it's"), "'it''s'");
}

}  // namespace
