/*
 * Sets named values in an Android manifest and a project settings file, one value per pass. Each
 * init call runs a series of ReplaceValue or ReplaceValue1 calls, and each of those loads the
 * file, hands the text to the line rewriter, warns about what did not fit and stores the result,
 * so order matters only in that later passes start from what earlier ones stored. Failures are
 * counted in failures_ rather than thrown. App keys are remembered in secrets_ as they are
 * written, so masked() has to be called after the rewrites to hide a new key wherever it appears.
 */
#include "tools/AndroidMainfestScript.h"

#include <filesystem>
#include <iostream>
#include <regex>

#include "tools/AndroidMainfestConfig.h"
#include "tools/line_rewrite.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Ends with the opening quote, so the value starts right behind it and kQuote alone marks its end.
const std::string kValuePrefix = "android:value=\"";
const std::string kQuote = "\"";
// ReplaceValue compares its anchor with this text to decide whether the value is secret, so an app
// key must be written under exactly this anchor to be hidden in the log.
const std::string kAppKeyAnchor = "UMENG_APPKEY";

std::string file_name(const std::string& path) { return fs::path(path).filename().string(); }

// "    Android:" reads as "Android" in a value line.
std::string key_name(const std::string& anchor) {
  size_t a = anchor.find_first_not_of(' ');
  // An anchor that is empty or all spaces is kept whole; the empty case is why back() is guarded
  // below.
  std::string k = a == std::string::npos ? anchor : anchor.substr(a);
  if (!k.empty() && k.back() == ':') k.pop_back();
  return k;
}

}  // namespace

std::unique_ptr<AndroidMainfestScript> AndroidMainfestScript::_instance;

// The paths are worked out at the first call, so a later change of working folder does not
// normally move them.
AndroidMainfestScript& AndroidMainfestScript::getInstance() {
  if (!_instance) _instance = std::make_unique<AndroidMainfestScript>();
  return *_instance;
}

// The values are copied, so changing the configuration afterwards does not reach an instance that
// already exists.
AndroidMainfestScript::AndroidMainfestScript(const std::string& project)
    : companeName(AndroidMainfestConfig::companeName),
      productName(AndroidMainfestConfig::productName),
      packageName(AndroidMainfestConfig::packageName),
      umentKey(AndroidMainfestConfig::umentKey),
      chinese_productName(AndroidMainfestConfig::chinese_productName),
      chinese_packageName(AndroidMainfestConfig::chinese_packageName),
      chinese_umentKey(AndroidMainfestConfig::chinese_umentKey),
      log([](const std::string& line) { std::cout << line << '\n'; }),
      warn([](const std::string& line) { std::cerr << "warning: " << line << '\n'; }) {
  fs::path root = project;
  if (root.empty()) {
    // With an error code current_path() does not throw; "." then keeps the paths relative.
    std::error_code ec;
    root = fs::current_path(ec);
    if (ec) root = ".";
  }
  fpath = (root / kManifest).string();
  fpath1 = (root / kSettings).string();
}

// Reads islandscape when called, so set it beforehand.
void AndroidMainfestScript::init_pkg_value(const std::string& packageName, const std::string& umentKey) {
  ReplaceValue(fpath, "Package_Name", kValuePrefix, kQuote, packageName);
  ReplaceValue(fpath, kAppKeyAnchor, kValuePrefix, kQuote, umentKey);
  // A lone quote is the prefix here: the first quote after the attribute name opens the value and
  // the next one closes it.
  ReplaceValue(fpath, "android:screenOrientation", kQuote, kQuote, islandscape ? "sensorLandscape" : "portrait");
}

void AndroidMainfestScript::init_pkg_value1(const std::string& gamename, const std::string& company,
                                            const std::string& pacakagename) {
  ReplaceValue1(fpath1, "companyName", ": ", company);
  ReplaceValue1(fpath1, "productName", ": ", gamename);
  // The four spaces and the colon belong to the anchor. Split at ": ", the first piece is "
  // Android", which the line rewriter accepts only directly below an "applicationIdentifier" line.
  ReplaceValue1(fpath1, "    Android:", ": ", pacakagename);
  // Anchors are matched with case, so this one passes over AndroidBundleVersionCode.
  ReplaceValue1(fpath1, "bundleVersion", ": ", "1.0");
  ReplaceValue1(fpath1, "AndroidBundleVersionCode", ": ", "1");
}

// False means there is nothing to rewrite, for two different reasons: a missing file is silent and
// no failure, while a failed read is counted and warned about. `bytes` is set only on success.
bool AndroidMainfestScript::load(const std::string& path, std::string& bytes) {
  if (!files.exists(path)) return false;
  std::string error;
  auto read = files.read(path, error);
  if (!read) {
    ++failures_;
    warn(path + ": " + error);
    return false;
  }
  bytes = std::move(*read);
  return true;
}

// A failed write does not stop the caller, which goes on to its next value; failures() tells of it
// at the end.
void AndroidMainfestScript::store(const std::string& path, const std::string& bytes) {
  std::string error;
  if (!files.write(path, bytes, error)) {
    ++failures_;
    warn(path + ": not written, left as it was: " + error);
  }
}

void AndroidMainfestScript::ReplaceValue(const std::string& fpath, const std::string& bjStr,
                                         const std::string& bfStr, const std::string& afStr,
                                         const std::string& rpconent) {
  const bool secret = bjStr == kAppKeyAnchor;
  // Recorded before loading, so the key is masked even if the file can't be read. An empty key
  // must stay out: it would match at every position and the loop in masked() would never end.
  if (secret && !rpconent.empty()) secrets_.push_back(rpconent);
  log(file_name(fpath) + ": " + bjStr + " = " + (secret ? "***" : rpconent));
  std::string bytes;
  if (!load(fpath, bytes)) return;
  RewriteReport report;
  std::string out = rewrite_delimited(bytes, bjStr, bfStr, afStr, rpconent, report);
  for (int line : report.left_alone)
    warn(file_name(fpath) + " line " + std::to_string(line) + ": '" + bjStr + "' without " + bfStr + "..." + afStr +
         " after it; left unchanged");
  // The text is passed to store() even when no line matched.
  if (report.matched == 0) warn(file_name(fpath) + ": no line holds '" + bjStr + "'");
  store(fpath, out);
}

void AndroidMainfestScript::ReplaceValue1(const std::string& fpath, const std::string& bjStr,
                                          const std::string& fgf, const std::string& rpconent) {
  log(file_name(fpath) + ": " + key_name(bjStr) + " = " + rpconent);
  std::string bytes;
  if (!load(fpath, bytes)) return;
  // Compiled before any rewriting, so a bad pattern costs one failure and the file is not stored.
  std::regex separator;
  try {
    separator = std::regex(fgf, std::regex::ECMAScript | std::regex::icase);
  } catch (const std::regex_error& e) {
    ++failures_;
    warn("separator '" + fgf + "' is not a regular expression (" + e.what() + "); " + file_name(fpath) +
         " left as it was");
    return;
  }
  RewriteReport report;
  std::string out = rewrite_separated(bytes, bjStr, separator, rpconent, report);
  // Tests rewritten, not matched: a line may hold the anchor and still be refused, such as an
  // Android line outside its section.
  if (report.rewritten == 0) warn(file_name(fpath) + ": no '" + key_name(bjStr) + "' value to rewrite");
  store(fpath, out);
}

std::string AndroidMainfestScript::replace(const std::string& totalStr, const std::string& bjStr,
                                           const std::string& bfStr, const std::string& afStr,
                                           const std::string& rpconent) {
  return replace_delimited(totalStr, bjStr, bfStr, afStr, rpconent).value_or(totalStr);
}

// Works in two passes: first the values around each app key name, which also hides a key that was
// in the file before, then the keys this instance wrote, wherever they stand. The number of lines
// stays the same, so the result lines up with the input.
std::vector<std::string> AndroidMainfestScript::masked(const std::vector<std::string>& lines) const {
  std::vector<std::string> out = lines;
  auto hide_values = [](std::string& line) {
    for (size_t at = line.find(kValuePrefix); at != std::string::npos; at = line.find(kValuePrefix, at + 1)) {
      size_t from = at + kValuePrefix.size(), to = line.find('"', from);
      // A value with no closing quote on its line is hidden to the end of the line.
      if (to == std::string::npos) to = line.size();
      line.replace(from, to - from, "***");
    }
  };
  // An element spans at most this many lines each way from its name: enough for a manifest's
  // meta-data, and no run-away over a broken file.
  constexpr size_t kReach = 8;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(kAppKeyAnchor) == std::string::npos) continue;
    // Searches read `lines` while edits go to `out`, so masking one element can't disturb the
    // search for the next. The walk up stops at the first line with "<", the walk down at one with
    // ">".
    size_t first = i, last = i;
    while (first > 0 && i - first < kReach && lines[first].find('<') == std::string::npos) --first;
    // On the name's own line only a ">" after the name counts, since an earlier one may close
    // another element.
    auto closes = [&](size_t k) {
      return lines[k].find('>', k == i ? lines[i].find(kAppKeyAnchor) : 0) != std::string::npos;
    };
    while (!closes(last) && last + 1 < lines.size() && last - i < kReach) ++last;
    for (size_t k = first; k <= last; ++k) hide_values(out[k]);
  }
  // The search resumes behind the three stars just put in: with key "k1", "x=k1;k1" becomes
  // "x=***;k1" and goes on at position 5.
  for (std::string& line : out)
    for (const std::string& key : secrets_)
      for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 3)) line.replace(at, key.size(), "***");
  return out;
}

}  // namespace tools
