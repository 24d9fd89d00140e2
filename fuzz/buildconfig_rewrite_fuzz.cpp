// The build configuration tool's rewrites on any bytes: no crash; the manifest's tags and the
// settings' lines and breaks kept; each rewrite repeatable (a second run changes nothing) and
// found again after another value was written in between; every value set reads back; the
// masked diff of each result well formed. An input holding a NUL byte is a value (before it)
// and a file (after it), so values with markup and quotes meet every shape of file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "tools/AndroidMainfestScript.h"
#include "tools/manifest_text.h"
#include "tools/settings_text.h"
#include "tools/text_lines.h"
#include "tools/unified_diff.h"
#include "tools/value_text.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<tools::AttributeEdit> manifest_edits(const std::string& value) {
  return {{"Package_Name", "android:value", value},
          {"UMENG_APPKEY", "android:value", value + "K"},
          {"", "android:screenOrientation", "portrait"}};
}

std::string manifest(std::string_view text, const std::string& value) {
  std::vector<tools::AttributeReport> r;
  return tools::rewrite_attributes(text, manifest_edits(value), r);
}

std::vector<tools::KeyEdit> settings_edits(const std::string& value) {
  const std::string v = tools::settings_scalar(value);
  return {{"companyName", v}, {"productName", tools::settings_scalar(value + " x")}, {"    Android:", v},
          {"bundleVersion", "1.0"},
          {"AndroidBundleVersionCode", "1"}};
}

std::string settings(std::string_view text, const std::string& value) {
  static const std::regex sep(": ", std::regex::ECMAScript | std::regex::icase);
  std::vector<tools::KeyReport> r;
  return tools::rewrite_keys(text, sep, settings_edits(value), r);
}

void check_diff(std::string_view bytes, const std::string& once) {
  const tools::TextLines before = tools::split_lines(bytes), after = tools::split_lines(once);
  tools::AndroidMainfestScript shown("/nonexistent");
  const std::vector<std::string> a = shown.masked(bytes), b = shown.masked(once);
  check(a.size() == before.lines.size() && b.size() == after.lines.size());
  check(tools::unified_diff("f", before, after, a, b).empty() == (once == bytes));
}

void check_manifest(std::string_view bytes, const std::string& value) {
  const std::string once = manifest(bytes, value);
  check_diff(bytes, once);
  check(manifest(once, value) == once);
  check(manifest(manifest(once, "other.value"), value) == once);
  // The same tags, and every matched attribute now holds the value.
  const auto tags_before = tools::xml_start_tags(bytes), tags_after = tools::xml_start_tags(once);
  check(tags_before.size() == tags_after.size());
  for (size_t i = 0; i < tags_after.size(); ++i) {
    const tools::XmlTag& t = tags_after[i];
    check(t.name == tags_before[i].name && t.closed == tags_before[i].closed &&
          t.attributes.size() == tags_before[i].attributes.size());
    const tools::XmlAttribute* named = t.find("android:name");
    const std::string_view name =
        named ? std::string_view(once).substr(named->value_at, named->value_end - named->value_at) : "";
    for (const tools::AttributeEdit& e : manifest_edits(value)) {
      if (!t.closed || (e.name.empty() ? false : name != e.name)) continue;
      for (const tools::XmlAttribute& a : t.attributes)
        if (a.name == e.attribute)
          check(std::string_view(once).substr(a.value_at, a.value_end - a.value_at) == tools::xml_escaped(e.value));
    }
  }
}

void check_settings(std::string_view bytes, const std::string& value) {
  const tools::TextLines before = tools::split_lines(bytes);
  const std::string once = settings(bytes, value);
  const tools::TextLines after = tools::split_lines(once);
  check(after.bom == before.bom && after.breaks == before.breaks);
  check_diff(bytes, once);
  check(settings(once, value) == once);
  check(settings(settings(once, "Other: value #2"), value) == once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Long lines make the regular expression slow, not wrong; keep inputs file-sized.
  if (size > 64 * 1024) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(tools::join_lines(tools::split_lines(bytes)) == bytes);

  std::vector<std::string> values = {"com.new.app", "Cube #1 & <Co> \"q\" 'a': b"};
  if (size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
    const std::string value(bytes.substr(0, nul));
    bytes.remove_prefix(nul + 1);
    if (tools::unwritable(value).empty()) values.push_back(value);
    else check(!tools::shown_value(value).empty());
  }
  for (const std::string& v : values) {
    check_manifest(bytes, v);
    check_settings(bytes, v);
  }
  return 0;
}
