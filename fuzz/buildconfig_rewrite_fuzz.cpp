// The build configuration tool's rewrites on any bytes as a manifest and as project settings:
// no crash, the lines, breaks and mark kept, a second run the same as the first, and the diff
// of the result well formed.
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

std::string all_passes(std::string_view text) {
  static const std::regex sep(": ", std::regex::ECMAScript | std::regex::icase);
  const std::string P = "android:value=\"";
  tools::RewriteReport r;
  std::string t(text);
  t = tools::rewrite_delimited(t, "Package_Name", P, "\"", "com.new.app", r);
  t = tools::rewrite_delimited(t, "UMENG_APPKEY", P, "\"", "KEY123", r);
  t = tools::rewrite_delimited(t, "android:screenOrientation", "\"", "\"", "portrait", r);
  for (const char* anchor : {"companyName", "productName", "    Android:", "bundleVersion", "AndroidBundleVersionCode"})
    t = tools::rewrite_separated(t, anchor, sep, "1.0", r);
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Long lines make the regular expression slow, not wrong; keep inputs file-sized.
  if (size > 64 * 1024) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tools::TextLines before = tools::split_lines(bytes);
  check(tools::join_lines(before) == bytes);

  const std::string once = all_passes(bytes);
  const tools::TextLines after = tools::split_lines(once);
  check(after.bom == before.bom && after.breaks == before.breaks);
  check(all_passes(once) == once);

  tools::AndroidMainfestScript shown("/nonexistent");
  const std::string diff =
      tools::unified_diff("f", before, after, shown.masked(before.lines), shown.masked(after.lines));
  check(diff.empty() == (once == bytes));
  check(tools::unified_diff("f", after, after, after.lines, after.lines).empty());
  return 0;
}
