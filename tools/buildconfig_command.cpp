/*
 * Turns command-line arguments and an environment variable into a Choice, applies it to an Android
 * project and reports the outcome as an exit status. Options are parsed and checked before any
 * project file is looked at, so a bad one changes nothing. Each value comes from its option, then,
 * for the app key, from the environment, and last from the defaults of the chosen edition. The
 * original text of both files is read ahead of the rewrites, and a dry run compares it with the
 * staged text and prints a masked diff.
 */
#include "tools/buildconfig_command.h"

#include <map>
#include <optional>

#include "tools/AndroidMainfestScript.h"
#include "tools/text_lines.h"
#include "tools/unified_diff.h"

namespace tools {

namespace {

// Looked up only when --app-key is absent.
constexpr const char* kKeyVariable = "CUBEPAINT_APP_KEY";

struct Choice {
  std::string project;  // empty: the working folder
  bool chinese = false;
  bool landscape = false;
  bool dry_run = false;
  bool help = false;
  // Unset means "use the fallback". A set one is never empty, since unfit() refuses empty values.
  std::optional<std::string> package, product, company, app_key;
};

// Why `v` can't be written where it goes, or empty. A line break would split the line it lands
// in; a double quote would end the manifest attribute early; ": " would split the settings line
// differently on the next run.
std::string unfit(const std::string& v, bool manifest, bool settings) {
  // The first reason found is returned. It describes the value without quoting it, which lets
  // callers print it even for the app key.
  if (v.empty()) return "it is empty";
  if (v.find_first_of("\r\n") != std::string::npos) return "it holds a line break";
  if (manifest && v.find('"') != std::string::npos) return "it holds a double quote";
  // With product "My: Game" the line reads "productName: My: Game"; writing "X" on the next run
  // would replace only "My" and give "productName: X: Game".
  if (settings && v.find(": ") != std::string::npos) return "it holds \": \"";
  return "";
}

// Returns the message for the first bad argument, or empty when all are good. `c` may be partly
// filled on an error. When an option is repeated the last one wins.
std::string parse(const std::vector<std::string>& args, Choice& c) {
  struct Valued {
    std::optional<std::string>* into;
    bool manifest, settings;
  };
  // The flags name the files a value ends up in: the package goes into both, the product and
  // company into the settings, the app key into the manifest.
  const std::map<std::string, Valued> valued = {
      {"--package", {&c.package, true, true}},
      {"--product", {&c.product, false, true}},
      {"--company", {&c.company, false, true}},
      {"--app-key", {&c.app_key, true, false}},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as it stands, even one starting with dashes, and moves `i` past it
    // so the loop does not read it as an option. Null when there is none left.
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option later on still ends in an error instead of the
      // help text.
      c.help = true;
    } else if (a == "--landscape") {
      c.landscape = true;
    } else if (a == "--dry-run") {
      c.dry_run = true;
    } else if (a == "--project") {
      const std::string* v = value();
      if (!v || v->empty()) return "--project needs a folder";
      c.project = *v;
    } else if (a == "--edition") {
      const std::string* v = value();
      if (!v || (*v != "standard" && *v != "chinese")) return "--edition needs standard or chinese";
      c.chinese = *v == "chinese";
    } else if (auto it = valued.find(a); it != valued.end()) {
      const std::string* v = value();
      if (!v) return a + " needs a value";
      // The key itself never appears in a message.
      if (std::string why = unfit(*v, it->second.manifest, it->second.settings); !why.empty())
        return "bad value for " + a + ": " + why;
      *it->second.into = *v;
    } else {
      return "unknown option '" + a + "' (see --help)";
    }
  }
  return "";
}

std::string shown_project(const Choice& c) { return c.project.empty() ? "the working folder" : "'" + c.project + "'"; }

}  // namespace

// The file paths come from the constants the rewriter uses, so the text follows them if they
// change.
std::string buildconfig_usage() {
  return
      "usage: cubepaint-buildconfig [options]\n"
      "\n"
      "Rewrites an Android project for one build, in place:\n"
      "  " + AndroidMainfestScript::kManifest + "\n"
      "      Package_Name and UMENG_APPKEY meta-data values, android:screenOrientation\n"
      "  " + AndroidMainfestScript::kSettings + "\n"
      "      companyName, productName, the Android application identifier,\n"
      "      bundleVersion 1.0, AndroidBundleVersionCode 1\n"
      "Each file is replaced atomically and keeps its line endings and byte-order mark. A missing\n"
      "file is skipped; when both are missing nothing is done and the status is 1.\n"
      "\n"
      "  --project DIR               the project folder (default: the working folder)\n"
      "  --edition standard|chinese  which set of default values to start from (default standard)\n"
      "  --landscape                 orientation sensorLandscape (default portrait)\n"
      "  --package NAME              the package name\n"
      "  --product NAME              the product name\n"
      "  --company NAME              the company name\n"
      "  --app-key KEY               the analytics app key; better, set CUBEPAINT_APP_KEY in the\n"
      "                              environment so the key stays out of the shell history.\n"
      "                              The key is never printed: output and diffs show ***\n"
      "  --dry-run                   print a unified diff of what would change; write nothing\n"
      "  --help                      this text\n"
      "\n"
      "Values not given come from the edition's defaults, which are placeholders.\n"
      "Exit status: 0 done, 1 no project files found or a file not written, 2 bad options.\n";
}

// The order of steps matters: settle the options, set up the rewriter, check which files exist,
// keep their text, rewrite, then show the diff.
int run_buildconfig(const std::vector<std::string>& args, const EnvLookup& env, std::ostream& out,
                    std::ostream& err) {
  Choice c;
  if (std::string error = parse(args, c); !error.empty()) {
    err << "cubepaint-buildconfig: " << error << "\n";
    return 2;
  }
  if (c.help) {
    out << buildconfig_usage();
    return 0;
  }
  if (!c.app_key) {
    const char* from_env = env ? env(kKeyVariable) : nullptr;
    // A variable that is set but empty counts as not given and leads to the edition's default.
    if (from_env && *from_env) {
      // Same checks as for --app-key; the message names the variable and the reason, not the key.
      if (std::string why = unfit(from_env, true, false); !why.empty()) {
        err << "cubepaint-buildconfig: bad value in " << kKeyVariable << ": " << why << "\n";
        return 2;
      }
      c.app_key = from_env;
    }
  }

  // A fresh instance rather than the shared one, so no keys or failures carry over between runs.
  // Its callbacks refer to `out` and `err`, which outlive it.
  AndroidMainfestScript s(c.project);
  s.log = [&](const std::string& line) { out << line << "\n"; };
  s.warn = [&](const std::string& line) { err << "warning: " << line << "\n"; };
  // Orientation and dry run must be set before the init calls below, which act on them.
  s.islandscape = c.landscape;
  s.files.dry_run = c.dry_run;
  const std::string package = c.package.value_or(c.chinese ? s.chinese_packageName : s.packageName);
  const std::string product = c.product.value_or(c.chinese ? s.chinese_productName : s.productName);
  // One company name serves both editions, so there is no Chinese variant to choose.
  const std::string company = c.company.value_or(s.companeName);
  const std::string key = c.app_key.value_or(c.chinese ? s.chinese_umentKey : s.umentKey);

  // One missing file is only a warning further down; the run stops just when both are missing.
  const bool has_manifest = s.files.exists(s.fpath), has_settings = s.files.exists(s.fpath1);
  if (!has_manifest && !has_settings) {
    err << "cubepaint-buildconfig: no Android project in " << shown_project(c) << ": neither "
        << AndroidMainfestScript::kManifest << " nor " << AndroidMainfestScript::kSettings << " is there\n";
    return 1;
  }
  if (!c.app_key)
    err << "warning: no app key given (--app-key or " << kKeyVariable
        << "): UMENG_APPKEY gets the edition's placeholder\n";

  // The files as they were, for the diff.
  std::map<std::string, std::string> before;
  // Has to come before the init calls, or the diff would compare new text with new. A read error
  // is not reported here: the file is left out of the map, and the rewrites read it again and
  // warn.
  for (const std::string* path : {&s.fpath, &s.fpath1}) {
    std::string error;
    if (auto bytes = s.files.exists(*path) ? s.files.read(*path, error) : std::nullopt) before[*path] = *bytes;
  }
  if (has_manifest) s.init_pkg_value(package, key);
  else err << "warning: skipped " << AndroidMainfestScript::kManifest << ": not found in " << shown_project(c) << "\n";
  if (has_settings) s.init_pkg_value1(product, company, package);
  else err << "warning: skipped " << AndroidMainfestScript::kSettings << ": not found in " << shown_project(c) << "\n";

  if (c.dry_run) {
    bool any = false;
    // Pairs the full path, which is the key in both maps, with the short project path shown in the
    // diff's header.
    for (const auto& [path, name] : {std::pair{&s.fpath, &AndroidMainfestScript::kManifest},
                                     std::pair{&s.fpath1, &AndroidMainfestScript::kSettings}}) {
      auto was = before.find(*path);
      auto now = s.files.staged().find(*path);
      // Without both an old and a staged text there is nothing to compare, as with a missing file.
      if (was == before.end() || now == s.files.staged().end()) continue;
      TextLines a = split_lines(was->second), b = split_lines(now->second);
      // The real lines go in beside the masked ones, which are for showing. By now `s` knows the
      // new key and can hide it on both sides.
      std::string diff = unified_diff(*name, a, b, s.masked(a.lines), s.masked(b.lines));
      any = any || !diff.empty();
      out << diff;
    }
    out << (any ? "dry run: nothing written\n" : "dry run: nothing would change\n");
  }
  // Holds for a dry run too: a file that could not be read gives 1 although nothing was to be
  // written.
  return s.failures() > 0 ? 1 : 0;
}

}  // namespace tools
