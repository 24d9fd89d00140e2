// The build configuration tool's rewrites on any bytes: no crash, the lines, breaks and mark
// kept, each pass repeatable (a second run of it changes nothing), and the diff of each result
// well formed.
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

using Pass = std::string (*)(std::string_view);

// The manifest's three passes, and below the project settings' five anchors, as the tool runs
// them. Each pass on its own is repeatable; together, on a line holding several anchors, they
// need not be.
const Pass kPasses[] = {
    [](std::string_view t) {
      tools::RewriteReport r;
      return tools::rewrite_delimited(t, "Package_Name", "android:value=\"", "\"", "com.new.app", r);
    },
    [](std::string_view t) {
      tools::RewriteReport r;
      return tools::rewrite_delimited(t, "UMENG_APPKEY", "android:value=\"", "\"", "KEY123", r);
    },
    [](std::string_view t) {
      tools::RewriteReport r;
      return tools::rewrite_delimited(t, "android:screenOrientation", "\"", "\"", "portrait", r);
    },
};
const char* const kSettingsAnchors[] = {"companyName", "productName", "    Android:", "bundleVersion",
                                        "AndroidBundleVersionCode"};

void check_result(std::string_view bytes, const tools::TextLines& before, const std::string& once) {
  const tools::TextLines after = tools::split_lines(once);
  check(after.bom == before.bom && after.breaks == before.breaks);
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

  for (Pass pass : kPasses) {
    const std::string once = pass(bytes);
    check_result(bytes, before, once);
    check(pass(once) == once);
  }
  static const std::regex sep(": ", std::regex::ECMAScript | std::regex::icase);
  for (const char* anchor : kSettingsAnchors) {
    tools::RewriteReport r;
    const std::string once = tools::rewrite_separated(bytes, anchor, sep, "1.0", r);
    check_result(bytes, before, once);
    check(tools::rewrite_separated(once, anchor, sep, "1.0", r) == once);
  }
  check(tools::unified_diff("f", before, before, before.lines, before.lines).empty());
  return 0;
}
