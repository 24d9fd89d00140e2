/*
 * Carries out one run of the command: parse fills a Choice from the arguments, run_buildconfig
 * checks the folder and files, and AndroidMainfestScript makes the edits while its writes are held
 * back. Only when every check and edit has succeeded does the run print a diff or commit the held
 * files. Bad options or a bad key variable end it with 2, and trouble with the project ends it
 * with 1. The lock is requested before the files are checked, so that the checks, the edits and
 * the commit see the same state.
 */
#include "tools/buildconfig_command.h"

#include <sys/stat.h>

#include <map>
#include <optional>

#include "tools/AndroidMainfestScript.h"
#include "tools/project_lock.h"
#include "tools/text_lines.h"
#include "tools/unified_diff.h"
#include "tools/value_text.h"

namespace tools {

namespace {

constexpr const char* kKeyVariable = "CUBEPAINT_APP_KEY";
constexpr const char* kMe = "cubepaint-buildconfig: ";

// An unset optional means the option was not given: the edition's default is used, and a missing
// file is merely skipped. A value that is set must find a place or the run is refused.
struct Choice {
  std::string project;  // empty: the working folder
  bool chinese = false;
  bool landscape = false;
  bool dry_run = false;
  bool help = false;
  std::optional<std::string> package, product, company, app_key;
  // Lets the message about a key without a place name the variable or the option, whichever
  // supplied it.
  bool key_from_env = false;
};

// An argument may hold the app key (a mistyped option before it, a missing option name, the
// key pasted in the wrong place), so messages show only what reads as an option name.
bool option_like(std::string_view a) {
  if (a.starts_with("--")) a.remove_prefix(2);
  else if (a.starts_with("-")) a.remove_prefix(1);
  else return false;
  // The length counts without the leading hyphens. "--packge" passes and can be shown; "--ab12"
  // fails on its digits and "--Key" on its capital.
  if (a.empty() || a.size() > 30 || a.front() == '-' || a.back() == '-') return false;
  for (char c : a)
    if (!(c >= 'a' && c <= 'z') && c != '-') return false;
  return true;
}

// Returns the message for the first error, or an empty string on success. After an error `c` may
// be partly filled, so it must not be used. When an option is repeated, the last one counts.
std::string parse(const std::vector<std::string>& args, Choice& c) {
  // The maps point into `c`, so a new flag or plain text option needs only an entry here, a field
  // in Choice and a line in the usage text.
  const std::map<std::string, std::optional<std::string>*> valued = {
      {"--package", &c.package}, {"--product", &c.product}, {"--company", &c.company}, {"--app-key", &c.app_key}};
  const std::map<std::string, bool*> flags = {
      {"--help", &c.help}, {"-h", &c.help}, {"--landscape", &c.landscape}, {"--dry-run", &c.dry_run}};
  // Cuts at '=' so that "--product=X" is recognised too. Only known options are barred as values:
  // "--product -x" sets "-x", while "--product --dry-run" reports a missing value.
  auto known = [&](const std::string& a) {
    const std::string name = a.substr(0, a.find('='));
    return valued.count(name) || flags.count(name) || name == "--project" || name == "--edition";
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only the first '=' splits, so "--project=a=b" names the folder "a=b". Arguments with a
    // single hyphen are not split, which makes "-h=x" an unknown option. With no '=', npos lets
    // substr take the whole argument.
    const size_t eq = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, eq);
    std::optional<std::string> inline_value;
    if (eq != std::string::npos) inline_value = arg.substr(eq + 1);
    // The option's value: after '=', or the next argument unless that is an option itself.
    auto value = [&]() -> std::optional<std::string> {
      if (inline_value) return inline_value;
      // Moves i past the argument it takes, so value() may be called only once for an option.
      if (i + 1 < args.size() && !known(args[i + 1])) return args[++i];
      return std::nullopt;
    };
    if (auto f = flags.find(name); f != flags.end()) {
      if (inline_value) return name + " takes no value";
      *f->second = true;
    } else if (name == "--project") {
      auto v = value();
      // An empty project means the working folder in Choice. Refusing "--project=" keeps a value
      // that came out empty by mistake from rewriting that folder.
      if (!v || v->empty()) return "--project needs a folder";
      c.project = *v;
    } else if (name == "--edition") {
      auto v = value();
      if (!v || (*v != "standard" && *v != "chinese")) return "--edition needs standard or chinese";
      c.chinese = *v == "chinese";
    } else if (auto it = valued.find(name); it != valued.end()) {
      auto v = value();
      if (!v) return name + " needs a value";
      // Tested before it is stored. The message repeats the value for the other options but gives
      // only the reason for the key.
      if (std::string why = unwritable(*v); !why.empty())
        return "bad value for " + name + (name == "--app-key" ? "" : " " + shown_value(*v)) + ": " + why;
      *it->second = *v;
    } else if (arg.starts_with("-")) {
      // What follows '=' is left out even when the name can be shown: "--packge=abc" is reported
      // as '--packge=...'. A name that doesn't read as an option is replaced by its position,
      // counted from 1.
      const std::string shown = option_like(name) ? "'" + name + (inline_value ? "=...'" : "'") : "";
      if (shown.empty()) return "unknown option, argument " + std::to_string(i + 1) + " (not shown: it may hold the app key; see --help)";
      return "unknown option " + shown + " (see --help)";
    } else {
      // Reached by a word that no option took, such as one after a flag or after an option that
      // already has its value.
      return "unexpected argument " + std::to_string(i + 1) +
             " (not shown: it may hold the app key); a value follows its option, as in --package NAME";
    }
  }
  return "";
}

std::string shown_project(const Choice& c) { return c.project.empty() ? "the working folder" : "'" + c.project + "'"; }

}  // namespace

// The paths and the variable's name come from the constants the code uses. The values listed under
// each path are plain text and must be changed along with init_pkg_value and init_pkg_value1.
std::string buildconfig_usage() {
  return
      "usage: cubepaint-buildconfig [options]\n"
      "\n"
      "Rewrites an Android project for one build, in place:\n"
      "  " + AndroidMainfestScript::kManifest + "\n"
      "      the android:value of the meta-data named Package_Name and of the one named\n"
      "      UMENG_APPKEY, and every android:screenOrientation\n"
      "  " + AndroidMainfestScript::kSettings + "\n"
      "      companyName, productName, the Android entry under applicationIdentifier,\n"
      "      bundleVersion 1.0, AndroidBundleVersionCode 1\n"
      "Only those values change, wherever they stand in their element or line (an element may\n"
      "spread over lines, in either quote). Values are written with XML entities in the manifest\n"
      "and quoted in the settings where needed, so they read back exactly as given; a value that\n"
      "neither file can hold (a line break, a control character, bytes that are not UTF-8) is\n"
      "refused. Each file is written once and whole: a temporary file beside it, with its owner,\n"
      "group and mode, replaces it, so a run cut off at any moment leaves each file old or new.\n"
      "Line endings and the byte-order mark are kept.\n"
      "\n"
      "Everything is checked before anything is written. When a file is a folder, a FIFO, a link\n"
      "loop or read-only (by its mode bits, for root too), or a value finds no place in its file,\n"
      "the command says which, writes nothing and exits with 1. A missing file is skipped, unless\n"
      "a value given on the command line or in " + std::string(kKeyVariable) + " has no other place.\n"
      "\n"
      "One run at a time per project: a run locks the project folder (flock, no lock file), and\n"
      "a second run on the same project waits for the first to end, saying that it waits.\n"
      "\n"
      "  --project DIR               the project folder (default: the working folder)\n"
      "  --edition standard|chinese  which set of default values to start from (default standard)\n"
      "  --landscape                 orientation sensorLandscape (default portrait)\n"
      "  --package NAME              the package name\n"
      "  --product NAME              the product name\n"
      "  --company NAME              the company name\n"
      "  --app-key KEY               the analytics app key; better, set " + std::string(kKeyVariable) + " in the\n"
      "                              environment so the key stays out of the shell history.\n"
      "                              The key is never printed: output and diffs show ***, and\n"
      "                              messages about the command line never repeat an argument\n"
      "  --dry-run                   print a unified diff of what would change; write nothing\n"
      "  --help                      this text\n"
      "Options that take a value also take it as --option=VALUE.\n"
      "\n"
      "Values not given come from the edition's defaults, which are placeholders.\n"
      "Exit status: 0 done, 1 nothing written (no project, a file or value refused, a write\n"
      "failed), 2 bad options.\n";
}

int run_buildconfig(const std::vector<std::string>& args, const EnvLookup& env, std::ostream& out,
                    std::ostream& err) {
  Choice c;
  if (std::string error = parse(args, c); !error.empty()) {
    err << kMe << error << "\n";
    return 2;
  }
  // Looked at only after all arguments have parsed, so --help beside an unknown option still ends
  // with 2.
  if (c.help) {
    out << buildconfig_usage();
    return 0;
  }
  // The option wins: the variable isn't looked up when --app-key was given. An unset or empty
  // variable counts as no key, and the edition's default is then used.
  if (!c.app_key) {
    const char* from_env = env ? env(kKeyVariable) : nullptr;
    if (from_env && *from_env) {
      if (std::string why = unwritable(from_env); !why.empty()) {
        err << kMe << "bad value in " << kKeyVariable << ": " << why << "\n";
        return 2;
      }
      c.app_key = from_env;
      c.key_from_env = true;
    }
  }

  AndroidMainfestScript s(c.project);
  // The sinks refer to the caller's streams, which must outlive this call; the instance itself
  // ends with it.
  s.log = [&](const std::string& line) { out << line << "\n"; };
  s.warn = [&](const std::string& line) { err << "warning: " << line << "\n"; };
  s.error = [&](const std::string& line) { err << kMe << line << "\n"; };
  s.islandscape = c.landscape;
  s.files.hold_writes = true;  // written at the end, and only when everything fits
  // A given value wins over the edition, value by value: "--edition chinese --product X" writes X
  // with the Chinese package name and key.
  const std::string package = c.package.value_or(c.chinese ? s.chinese_packageName : s.packageName);
  const std::string product = c.product.value_or(c.chinese ? s.chinese_productName : s.productName);
  const std::string company = c.company.value_or(s.companeName);
  const std::string key = c.app_key.value_or(c.chinese ? s.chinese_umentKey : s.umentKey);
  // Returns the exit status as well as printing, so a check can end the run with a single return
  // statement.
  auto no_project = [&](const std::string& why) {
    err << kMe << "no Android project in " << shown_project(c) << ": " << why << "\n";
    return 1;
  };

  // stat fails on an empty path, so the working folder needs a name here. Since stat follows
  // links, a link to a folder is accepted.
  const std::string folder = c.project.empty() ? "." : c.project;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return no_project("no such folder");
  // Declared at function level so that it lives through the checks, the edits and the commit.
  ProjectLock lock;
  const std::string lock_error = lock.acquire(folder, !c.dry_run, [&] {
    err << kMe << "waiting for another cubepaint-buildconfig run on " << shown_project(c) << " to end\n";
  });
  if (!lock_error.empty())
    err << "warning: cannot lock " << shown_project(c) << " (" << lock_error
        << "); a run at the same time could mix its values with these\n";
  else if (!c.dry_run) {
    // Done only with the lock held, because without it a temporary file could belong to a run
    // still in progress. A dry run removes nothing.
    remove_leftovers(s.fpath);
    remove_leftovers(s.fpath1);
  }

  // Decide everything before writing anything.
  const ProjectFiles::Check manifest = s.files.check(s.fpath), settings = s.files.check(s.fpath1);
  bool refused = false;
  // Goes through both files before the run stops, so that one run reports the problems of both.
  for (const auto& [check, name] : {std::pair{&manifest, &AndroidMainfestScript::kManifest},
                                    std::pair{&settings, &AndroidMainfestScript::kSettings}}) {
    if (check->problem.empty()) continue;
    err << kMe << *name << " " << check->problem << "\n";
    refused = true;
  }
  if (!refused && !manifest.present && !settings.present)
    return no_project("neither " + AndroidMainfestScript::kManifest + " nor " + AndroidMainfestScript::kSettings +
                      " is there");
  if (!refused) {
    // A value asked for that only a missing file could hold has no place at all.
    std::vector<std::string> homeless;
    // With only the settings present, --app-key has no place but --product does. The package name
    // isn't tested because both files take it and at least one of them is present here.
    if (!manifest.present && c.app_key) homeless.push_back(c.key_from_env ? kKeyVariable : "--app-key");
    if (!settings.present && c.product) homeless.push_back("--product");
    if (!settings.present && c.company) homeless.push_back("--company");
    for (const std::string& option : homeless) {
      err << kMe << "the value of " << option << " has no place: "
          << (option == "--product" || option == "--company" ? AndroidMainfestScript::kSettings
                                                             : AndroidMainfestScript::kManifest)
          << " is not in " << shown_project(c) << "\n";
      refused = true;
    }
  }
  if (refused) {
    err << kMe << "nothing written\n";
    return 1;
  }
  if (!c.app_key)
    err << "warning: no app key given (--app-key or " << kKeyVariable
        << "): UMENG_APPKEY gets the edition's placeholder\n";

  // The files as they were, for the diff.
  std::map<std::string, std::string> before;
  // A failed read only leaves the entry out. The edit below reads the file again through load,
  // which reports and counts the error.
  for (const std::string* path : {&s.fpath, &s.fpath1}) {
    std::string error;
    if (auto bytes = s.files.check(*path).present ? s.files.read(*path, error) : std::nullopt) before[*path] = *bytes;
  }
  // These calls change no project file, because hold_writes is set. The same package name goes to
  // both files.
  if (manifest.present) s.init_pkg_value(package, key);
  else err << "warning: skipped " << AndroidMainfestScript::kManifest << ": not found in " << shown_project(c) << "\n";
  if (settings.present) s.init_pkg_value1(product, company, package);
  else err << "warning: skipped " << AndroidMainfestScript::kSettings << ": not found in " << shown_project(c) << "\n";

  // Trouble in either file stops both: if the settings have no line for productName, a manifest
  // that took all its values isn't written either. This keeps the two files from describing
  // different builds.
  if (s.failures() > 0 || !s.unwritten().empty()) {
    std::string list;
    for (const std::string& u : s.unwritten()) list += (list.empty() ? "" : ", ") + u;
    if (!list.empty()) err << kMe << "no place for " << list << "\n";
    err << kMe << "nothing written\n";
    return 1;
  }
  if (c.dry_run) {
    bool any = false;
    // `name` is the new content held for the file at `path`, not a file name.
    for (const auto& [path, name] : s.files.held()) {
      auto was = before.find(path);
      if (was == before.end()) continue;
      const std::string& shown = path == s.fpath ? AndroidMainfestScript::kManifest : AndroidMainfestScript::kSettings;
      TextLines a = split_lines(was->second), b = split_lines(name);
      // The masked copies go in beside the real lines and match them one for one. They must come
      // from `s`, the instance that made the edits, since it remembers the new key.
      std::string diff = unified_diff(shown, a, b, s.masked(was->second), s.masked(name));
      any = any || !diff.empty();
      out << diff;
    }
    out << (any ? "dry run: nothing written\n" : "dry run: nothing would change\n");
    return 0;
  }
  // The held contents reach the project's files only here, after every reason to refuse has been
  // ruled out.
  if (std::string error; !s.files.commit(error)) {
    err << kMe << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace tools
