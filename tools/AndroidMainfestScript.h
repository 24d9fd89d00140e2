#pragma once
// Rewrites the package name, analytics app key and orientation in a project's Android manifest
// and the names, package and version in its project settings, in place, line by line. Runs on
// a developer's machine before a build (cubepaint-buildconfig); nothing in the game calls it.
//
// Every rewrite reads the whole file and writes it back atomically, keeping its byte-order mark,
// line breaks and final break, so only the values change. A missing file is skipped. The new
// value of each rewrite is logged, the app key as "***".
#include <functional>
#include <memory>
#include <string>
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

  // Where the value lines and the warnings go (default: standard output and standard error).
  std::function<void(const std::string&)> log, warn;
  ProjectFiles files;

  // The manifest's three rewrites: Package_Name, UMENG_APPKEY, android:screenOrientation.
  void init_pkg_value(const std::string& packageName, const std::string& umentKey);
  // The project settings' five: companyName, productName, the Android application identifier,
  // bundleVersion "1.0", AndroidBundleVersionCode "1".
  void init_pkg_value1(const std::string& gamename, const std::string& company, const std::string& pacakagename);
  // Rewrites every line of `fpath` holding `bjStr` by replace(); a line that lacks the prefix or
  // the suffix after the anchor stays as it is, with a warning naming it.
  void ReplaceValue(const std::string& fpath, const std::string& bjStr, const std::string& bfStr,
                    const std::string& afStr, const std::string& rpconent);
  // Rewrites every line of `fpath` holding `bjStr`: split at the case-insensitive regular
  // expression `fgf`, the second piece becomes `rpconent` ("    Android" lines only below an
  // "applicationIdentifier" line).
  void ReplaceValue1(const std::string& fpath, const std::string& bjStr, const std::string& fgf,
                     const std::string& rpconent);
  // `totalStr` with the value between the first `bfStr` at or after the anchor `bjStr` and the
  // next `afStr` replaced by `rpconent`; unchanged when any of the three is missing.
  static std::string replace(const std::string& totalStr, const std::string& bjStr, const std::string& bfStr,
                             const std::string& afStr, const std::string& rpconent);

  // Rewrites that could not read or write their file (each also warned about).
  int failures() const { return failures_; }
  // The lines for showing: every android:value of the element that names "UMENG_APPKEY"
  // (over several lines too) and every app key this instance wrote read "***".
  std::vector<std::string> masked(const std::vector<std::string>& lines) const;

  static inline const std::string kManifest = "Assets/Plugins/Android/AndroidManifest.xml";
  static inline const std::string kSettings = "ProjectSettings/ProjectSettings.asset";

 private:
  static std::unique_ptr<AndroidMainfestScript> _instance;
  bool load(const std::string& path, std::string& bytes);
  void store(const std::string& path, const std::string& bytes);
  std::vector<std::string> secrets_;
  int failures_ = 0;
};

}  // namespace tools
