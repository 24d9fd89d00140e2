#pragma once
// Rewrites the package name, analytics app key and orientation in a project's Android manifest
// and the names, package and version in its project settings. Runs on a developer's machine
// before a build (cubepaint-buildconfig); nothing in the game calls it.
//
// Each operation reads its file once, makes all its changes in memory and writes it once (see
// ProjectFiles: a whole new file or the old one, never a mixture). A change touches only the
// value it names: an attribute of the matched manifest element, wherever it stands in the
// element, or the scalar of the matched settings key; values are written XML-escaped or
// quoted so they read back as given. A missing file is skipped. The new value of each change
// is logged, the app key as "***".
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/project_files.h"

namespace tools {

class AndroidMainfestScript {
 public:
  // The shared instance, made on first use from AndroidMainfestConfig and the working folder.
  static AndroidMainfestScript& getInstance();
  // A new instance with the configuration's values and the paths under `project` (empty: the
  // working folder).
  explicit AndroidMainfestScript(const std::string& project = "");

  bool islandscape = false;  // manifest orientation: "sensorLandscape", else "portrait"
  std::string companeName, productName, packageName, umentKey;
  std::string chinese_productName, chinese_packageName, chinese_umentKey;
  std::string fpath;   // the Android manifest
  std::string fpath1;  // the project settings

  // Where the value lines, the warnings and the errors go (default: standard output, then
  // standard error with "warning: " and "error: ").
  std::function<void(const std::string&)> log, warn, error;
  ProjectFiles files;

  // The manifest's three values in one pass: the android:value of the meta-data named
  // Package_Name and of the one named UMENG_APPKEY, and every android:screenOrientation.
  void init_pkg_value(const std::string& packageName, const std::string& umentKey);
  // The project settings' five in one pass: companyName, productName, the Android entry under
  // applicationIdentifier, bundleVersion "1.0", AndroidBundleVersionCode "1".
  void init_pkg_value1(const std::string& gamename, const std::string& company, const std::string& pacakagename);
  // Sets one attribute value in `fpath`: with `bfStr` an attribute and '=' and a quote
  // ("android:value=\""), that attribute of each element whose android:name is `bjStr`; with
  // `bfStr` a quote alone, the attribute `bjStr` of each element that has it. The value ends at
  // the quote that opened it, either kind (`afStr` is the usual one); `rpconent` is escaped.
  void ReplaceValue(const std::string& fpath, const std::string& bjStr, const std::string& bfStr,
                    const std::string& afStr, const std::string& rpconent);
  // Sets the value of the key `bjStr` (see KeyEdit) in `fpath`, the key ending at the first
  // match of the case-insensitive regular expression `fgf`; `rpconent` is quoted if need be.
  void ReplaceValue1(const std::string& fpath, const std::string& bjStr, const std::string& fgf,
                     const std::string& rpconent);
  // `totalStr` (a line or a whole manifest) with the value ReplaceValue would set there;
  // unchanged when nothing matches or `rpconent` can't be written.
  static std::string replace(const std::string& totalStr, const std::string& bjStr, const std::string& bfStr,
                             const std::string& afStr, const std::string& rpconent);

  // Operations that refused a value or could not read or write their file (each reported).
  int failures() const { return failures_; }
  // The values an existing file had no place for, as "Package_Name in AndroidManifest.xml"
  // (each also warned about, with the lines that matched but could not take it).
  const std::vector<std::string>& unwritten() const { return unwritten_; }
  // The lines of `text` for showing: the android:value of every element named "UMENG_APPKEY"
  // (commented out or spread over lines too) and every app key this instance wrote read "***".
  std::vector<std::string> masked(std::string_view text) const;

  static inline const std::string kManifest = "Assets/Plugins/Android/AndroidManifest.xml";
  static inline const std::string kSettings = "ProjectSettings/ProjectSettings.asset";

 private:
  static std::unique_ptr<AndroidMainfestScript> _instance;
  struct Change;
  void edit_manifest(const std::string& path, const std::vector<Change>& changes);
  void edit_settings(const std::string& path, const std::string& separator, const std::vector<Change>& changes);
  bool fit(const std::string& path, const std::vector<Change>& changes);
  bool load(const std::string& path, std::string& bytes);
  void store(const std::string& path, const std::string& bytes);
  void not_placed(const std::string& path, const std::string& label);
  std::vector<std::string> secrets_;
  std::vector<std::string> unwritten_;
  int failures_ = 0;
};

}  // namespace tools
