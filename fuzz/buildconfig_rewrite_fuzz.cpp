// The build configuration tool's rewrites on any bytes, once as a manifest and once as project
// settings: no crash, the lines, breaks and mark kept, a second run the same as the first, and
// the diff of each result well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "tools/AndroidMainfestScript.h"
#include "tools/line_rewrite.h"
#include "tools/text_lines.h"
#include "tools/unified_diff.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The manifest's three passes, as the tool runs them on its manifest.
std::string manifest_passes(std::string_view text) {
  const std::string P = "android:value=\"";
  tools::RewriteReport r;
  std::string t(text);
  t = tools::rewrite_delimited(t, "Package_Name", P, "\"", "com.new.app", r);
  t = tools::rewrite_delimited(t, "UMENG_APPKEY", P, "\"", "KEY123", r);
  return tools::rewrite_delimited(t, "android:screenOrientation", "\"", "\"", "portrait", r);
}

// The project settings' five, on its settings file.
std::string settings_passes(std::string_view text) {
  static const std::regex sep(": ", std::regex::ECMAScript | std::regex::icase);
  tools::RewriteReport r;
  std::string t(text);
  for (const char* anchor : {"companyName", "productName", "    Android:", "bundleVersion", "AndroidBundleVersionCode"})
    t = tools::rewrite_separated(t, anchor, sep, "1.0", r);
  return t;
}

void check_rewrite(std::string_view bytes, const tools::TextLines& before, std::string (*passes)(std::string_view)) {
  const std::string once = passes(bytes);
  const tools::TextLines after = tools::split_lines(once);
  check(after.bom == before.bom && after.breaks == before.breaks);
  check(passes(once) == once);
  tools::AndroidMainfestScript shown("/nonexistent");
  const std::string diff =
      tools::unified_diff("f", before, after, shown.masked(before.lines), shown.masked(after.lines));
  check(diff.empty() == (once == bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Long lines make the regular expression slow, not wrong; keep inputs file-sized.
  if (size > 64 * 1024) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tools::TextLines before = tools::split_lines(bytes);
  check(tools::join_lines(before) == bytes);

  check_rewrite(bytes, before, manifest_passes);
  check_rewrite(bytes, before, settings_passes);
  check(tools::unified_diff("f", before, before, before.lines, before.lines).empty());
  return 0;
}
