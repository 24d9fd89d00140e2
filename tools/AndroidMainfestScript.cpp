/*
 * Sets named values in a project's manifest and settings by one sequence: log the values, test
 * them with fit, read the file with load, rewrite the bytes in memory, report changes that found
 * no place, and pass the result to store. The setters only build lists of Change, which
 * edit_manifest and edit_settings carry out. Nothing is returned to the caller: refusals and read
 * or write errors add to failures_, and values without a place go to unwritten_. Keys collected in
 * secrets_ during a manifest edit are hidden by masked, so masked text should be made after the
 * edit, by the same instance.
 */
#include "tools/AndroidMainfestScript.h"

#include <filesystem>
#include <iostream>
#include <regex>

#include "tools/AndroidMainfestConfig.h"
#include "tools/manifest_text.h"
#include "tools/settings_text.h"
#include "tools/text_lines.h"
#include "tools/value_text.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

const std::string kValuePrefix = "android:value=\"";
const std::string kQuote = "\"";
// Both the android:name to match in the manifest and the mark by which Change::secret picks the
// value to keep out of messages.
const std::string kAppKeyAnchor = "UMENG_APPKEY";
// Used as a regular expression by edit_settings; neither character is special there, so it matches
// just itself.
const std::string kSeparator = ": ";

std::string file_name(const std::string& path) { return fs::path(path).filename().string(); }

// "    Android:" reads as "Android" in a message.
std::string key_name(const std::string& anchor) {
  // An anchor made of spaces alone has no other character to start from and is kept whole.
  size_t a = anchor.find_first_not_of(' ');
  std::string k = a == std::string::npos ? anchor : anchor.substr(a);
  if (!k.empty() && k.back() == ':') k.pop_back();
  return k;
}

// The attribute edit that ReplaceValue's anchor and prefix describe.
AttributeEdit attribute_edit(const std::string& bjStr, const std::string& bfStr, const std::string& value) {
  // With "android:value=\"" the attribute is android:value and bjStr is the element's name. A lone
  // quote has no '=', so bjStr is itself the attribute and the empty name stands for whichever
  // elements carry it.
  const size_t eq = bfStr.find('=');
  if (eq == std::string::npos) return {"", bjStr, value};
  // Spaces before the '=' are dropped, so "android:value =\"" gives android:value as well.
  std::string attribute = bfStr.substr(0, eq);
  while (!attribute.empty() && attribute.back() == ' ') attribute.pop_back();
  return {bjStr, attribute, value};
}

}  // namespace

// One value to set: where it goes, the text it is to read as, and how it stands in the file.
struct AndroidMainfestScript::Change {
  std::string anchor;     // manifest: the android:name, or the attribute itself; settings: the key anchor
  std::string attribute;  // manifest: the attribute set; settings: empty
  // Logged and tested by fit for both files. The manifest edit also passes it on, while the
  // settings edit passes `written`.
  std::string value;      // as given
  std::string written;    // settings: the scalar as it is to stand in the file
  // An empty attribute marks a settings change, whose anchor may carry indentation and a colon
  // that don't belong in a message.
  std::string label() const { return attribute.empty() ? key_name(anchor) : anchor; }
  bool secret() const { return anchor == kAppKeyAnchor; }
};

std::unique_ptr<AndroidMainfestScript> AndroidMainfestScript::_instance;

// The configuration is copied when the first call makes the instance, so later changes to
// AndroidMainfestConfig don't reach it.
AndroidMainfestScript& AndroidMainfestScript::getInstance() {
  if (!_instance) _instance = std::make_unique<AndroidMainfestScript>();
  return *_instance;
}

AndroidMainfestScript::AndroidMainfestScript(const std::string& project)
    : companeName(AndroidMainfestConfig::companeName),
      productName(AndroidMainfestConfig::productName),
      packageName(AndroidMainfestConfig::packageName),
      umentKey(AndroidMainfestConfig::umentKey),
      chinese_productName(AndroidMainfestConfig::chinese_productName),
      chinese_packageName(AndroidMainfestConfig::chinese_packageName),
      chinese_umentKey(AndroidMainfestConfig::chinese_umentKey),
      log([](const std::string& line) { std::cout << line << '\n'; }),
      warn([](const std::string& line) { std::cerr << "warning: " << line << '\n'; }),
      error([](const std::string& line) { std::cerr << "error: " << line << '\n'; }) {
  fs::path root = project;
  if (root.empty()) {
    // The overload with an error code reports failure without throwing; "." then keeps the paths
    // relative to the working folder.
    std::error_code ec;
    root = fs::current_path(ec);
    if (ec) root = ".";
  }
  // An empty project gives paths fixed to the folder that was current at construction. A relative
  // project stays relative, so its paths follow a later change of working folder.
  fpath = (root / kManifest).string();
  fpath1 = (root / kSettings).string();
}

// The parameters hide the members of the same names: what is written is what the caller passes,
// not the instance's own packageName and umentKey.
void AndroidMainfestScript::init_pkg_value(const std::string& packageName, const std::string& umentKey) {
  const std::string orientation = islandscape ? "sensorLandscape" : "portrait";
  edit_manifest(fpath, {{"Package_Name", "android:value", packageName, ""},
                        {kAppKeyAnchor, "android:value", umentKey, ""},
                        {"android:screenOrientation", "android:screenOrientation", orientation, ""}});
}

// The product name comes first and the company second, the reverse of their order in the list
// below.
void AndroidMainfestScript::init_pkg_value1(const std::string& gamename, const std::string& company,
                                            const std::string& pacakagename) {
  // The versions stand as the engine itself writes them; the names are quoted where needed.
  edit_settings(fpath1, kSeparator,
                {{"companyName", "", company, settings_scalar(company)},
                 {"productName", "", gamename, settings_scalar(gamename)},
                 {"    Android:", "", pacakagename, settings_scalar(pacakagename)},
                 {"bundleVersion", "", "1.0", "1.0"},
                 {"AndroidBundleVersionCode", "", "1", "1"}});
}

void AndroidMainfestScript::ReplaceValue(const std::string& fpath, const std::string& bjStr,
                                         const std::string& bfStr, const std::string& /*afStr*/,
                                         const std::string& rpconent) {
  // Without a name the attribute also serves as the anchor, the form edit_manifest turns back into
  // an edit with an empty element name.
  AttributeEdit e = attribute_edit(bjStr, bfStr, rpconent);
  edit_manifest(fpath, {{e.name.empty() ? e.attribute : e.name, e.attribute, rpconent, ""}});
}

void AndroidMainfestScript::ReplaceValue1(const std::string& fpath, const std::string& bjStr,
                                          const std::string& fgf, const std::string& rpconent) {
  // A separator meant literally needs its special characters escaped, such as '.' or '('.
  edit_settings(fpath, fgf, {{bjStr, "", rpconent, settings_scalar(rpconent)}});
}

std::string AndroidMainfestScript::replace(const std::string& totalStr, const std::string& bjStr,
                                           const std::string& bfStr, const std::string& /*afStr*/,
                                           const std::string& rpconent) {
  // The reports are dropped too, so an unchanged result doesn't tell a refused value from one that
  // matched nothing.
  if (!unwritable(rpconent).empty()) return totalStr;
  std::vector<AttributeReport> reports;
  return rewrite_attributes(totalStr, {attribute_edit(bjStr, bfStr, rpconent)}, reports);
}

void AndroidMainfestScript::edit_manifest(const std::string& path, const std::vector<Change>& changes) {
  for (const Change& c : changes) {
    // Logged before the value is tested or the file is read, so the line appears even when nothing
    // gets written.
    log(file_name(path) + ": " + c.label() + " = " + (c.secret() ? "***" : c.value));
    // The file holds the escaped form, so a key a&b must also be hidden as a&amp;b. An empty key
    // is left out because it would match at every position and keep the replacement loop in masked
    // from ending.
    if (c.secret() && !c.value.empty()) {
      secrets_.push_back(c.value);
      if (xml_escaped(c.value) != c.value) secrets_.push_back(xml_escaped(c.value));
    }
  }
  std::string bytes;
  // A missing file ends the operation here without adding to failures_ or unwritten_.
  if (!fit(path, changes) || !load(path, bytes)) return;
  std::vector<AttributeEdit> edits;
  for (const Change& c : changes)
    edits.push_back({c.attribute == c.anchor ? "" : c.anchor, c.attribute, c.value});
  std::vector<AttributeReport> reports;
  const std::string out = rewrite_attributes(bytes, edits, reports);
  // Relies on one report per edit, in the order of the changes.
  for (size_t i = 0; i < changes.size(); ++i) {
    const std::string what = edits[i].name.empty() ? "the element with " + edits[i].attribute
                                                   : "the element named '" + edits[i].name + "'";
    for (int line : reports[i].left_alone)
      warn(file_name(path) + " line " + std::to_string(line) + ": " + what + " is not closed or has no " +
           edits[i].attribute + "; left unchanged");
    // One element may take the value while another is left alone; the value counts as not placed
    // only if no element took it.
    if (reports[i].written == 0) not_placed(path, changes[i].label());
  }
  // Values that found a place are stored even if others did not. A caller that wants all or
  // nothing must hold the writes and look at unwritten() first.
  store(path, out);
}

void AndroidMainfestScript::edit_settings(const std::string& path, const std::string& separator,
                                          const std::vector<Change>& changes) {
  for (const Change& c : changes) log(file_name(path) + ": " + c.label() + " = " + c.value);
  std::string bytes;
  if (!fit(path, changes)) return;
  std::regex split;
  // std::regex throws on a pattern such as "(" alone. Catching it here makes it a counted failure,
  // before the file is read.
  try {
    split = std::regex(separator, std::regex::ECMAScript | std::regex::icase);
  } catch (const std::regex_error& e) {
    ++failures_;
    error("separator '" + separator + "' is not a regular expression (" + e.what() + "); " + file_name(path) +
          " left as it was");
    return;
  }
  if (!load(path, bytes)) return;
  std::vector<KeyEdit> edits;
  for (const Change& c : changes) edits.push_back({c.anchor, c.written});
  std::vector<KeyReport> reports;
  const std::string out = rewrite_keys(bytes, split, edits, reports);
  for (size_t i = 0; i < changes.size(); ++i) {
    for (const auto& [line, why] : reports[i].left_alone)
      warn(file_name(path) + " line " + std::to_string(line) + ": " + changes[i].label() + " not set: " + why);
    if (reports[i].written == 0) not_placed(path, changes[i].label());
  }
  store(path, out);
}

// Stops at the first value that can't be written, so one bad value adds one failure and keeps the
// whole list of changes out of the file.
bool AndroidMainfestScript::fit(const std::string& path, const std::vector<Change>& changes) {
  for (const Change& c : changes) {
    std::string why = unwritable(c.value);
    if (why.empty()) continue;
    ++failures_;
    error(file_name(path) + ": the value for " + c.label() + (c.secret() ? "" : " " + shown_value(c.value)) +
          " cannot be written: " + why + "; the file is left as it was");
    return false;
  }
  return true;
}

// False means either a problem, which is counted and reported, or an absent file, which is
// neither. `bytes` is set only when the result is true.
bool AndroidMainfestScript::load(const std::string& path, std::string& bytes) {
  ProjectFiles::Check check = files.check(path);
  if (!check.problem.empty()) {
    ++failures_;
    error(file_name(path) + " " + check.problem + "; left as it is");
    return false;
  }
  if (!check.present) return false;
  std::string why;
  auto read = files.read(path, why);
  if (!read) {
    ++failures_;
    error(file_name(path) + ": " + why);
    return false;
  }
  bytes = std::move(*read);
  return true;
}

void AndroidMainfestScript::store(const std::string& path, const std::string& bytes) {
  std::string why;
  if (!files.write(path, bytes, why)) {
    ++failures_;
    error(file_name(path) + ": not written, left as it was: " + why);
  }
}

// A warning and not a failure, since the same file may have taken the other values.
void AndroidMainfestScript::not_placed(const std::string& path, const std::string& label) {
  unwritten_.push_back(label + " in " + file_name(path));
  warn(file_name(path) + ": no place took the value for " + label);
}

// Returns one entry per line of split_lines, so the result can be matched with the real lines by
// index. Bytes are marked over the whole text first, which lets a value that spans lines be hidden
// in each of them.
std::vector<std::string> AndroidMainfestScript::masked(std::string_view text) const {
  std::vector<bool> hidden(text.size(), false);
  auto hide = [&](size_t from, size_t to) {
    for (size_t i = from; i < to && i < text.size(); ++i) hidden[i] = true;
  };
  for (const XmlTag& tag : xml_start_tags(text, true)) {
    const XmlAttribute* named = tag.find("android:name");
    if (!named || text.substr(named->value_at, named->value_end - named->value_at) != kAppKeyAnchor) continue;
    for (const XmlAttribute& a : tag.attributes)
      if (a.name == "android:value") hide(a.value_at, a.value_end);
    // A broken element may hold its value unread: hide all of it up to the next markup.
    if (!tag.closed) hide(named->value_end + 1, std::min(text.size(), text.find('<', named->value_end)));
  }
  const TextLines t = split_lines(text);
  std::vector<std::string> out;
  // Offset of the current line in `text`, kept in step with `hidden`: it starts after the three
  // bytes of the mark and later adds each line with its break.
  size_t at = t.bom ? 3 : 0;
  for (size_t n = 0; n < t.lines.size(); ++n) {
    std::string line;
    for (size_t i = 0; i < t.lines[n].size(); ++i) {
      // A hidden run gives one "***" per line, whatever its length: with bytes 5 to 9 hidden, byte
      // 5 adds the stars and 6 to 9 add nothing. The test for i == 0 gives a continued value its
      // own stars and keeps the index from going below zero.
      if (!hidden[at + i]) line += t.lines[n][i];
      else if (i == 0 || !hidden[at + i - 1]) line += "***";
    }
    at += t.lines[n].size() + t.breaks[n].size();
    // Catches the key outside its usual element. The search resumes after the three stars just put
    // in, so a key made of '*' can't match its own replacement again and again.
    for (const std::string& key : secrets_)
      for (size_t k = line.find(key); k != std::string::npos; k = line.find(key, k + 3)) line.replace(k, key.size(), "***");
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace tools
