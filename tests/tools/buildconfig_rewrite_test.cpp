// The manifest and project-settings rewrites against our Android project fixtures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/project_fixture.h"
#include "tools/AndroidMainfestConfig.h"
#include "tools/AndroidMainfestScript.h"
#include "tools/line_rewrite.h"

namespace {

using toolstest::Project;
using toolstest::read_bytes;
using toolstest::write_bytes;
using tools::AndroidMainfestScript;

// What one run reported through the script's two callbacks, in the order of the calls. Several
// tests rely on that order.
struct Outcome {
  std::vector<std::string> log, warnings;
};

// Runs both rewrites on `dir` as the command does, with new values.
Outcome rewrite(const toolstest::fs::path& dir, bool landscape = false, AndroidMainfestScript* with = nullptr) {
  Outcome r;
  AndroidMainfestScript own(dir.string());
  // A caller passes its own script when it needs to set a hook beforehand or read failures()
  // afterwards; otherwise a local one for `dir` is used.
  AndroidMainfestScript& s = with ? *with : own;
  s.log = [&](const std::string& l) { r.log.push_back(l); };
  s.warn = [&](const std::string& l) { r.warnings.push_back(l); };
  s.islandscape = landscape;
  // The manifest comes first and the settings second. The log and warning positions checked in the
  // tests follow from this order.
  s.init_pkg_value("com.new.app", "KEY-0123456789");
  s.init_pkg_value1("New Cube Game", "New Company", "com.new.app");
  return r;
}

// Replaces each whole line `from` (which must occur `times` times) by `to`.
std::string with_lines(std::string text, const std::string& eol,
                       const std::vector<std::tuple<std::string, std::string, int>>& changes) {
  for (const auto& [from, to, times] : changes) {
    int seen = 0;
    // The break in front and the line end behind make this match whole lines only. The very first
    // line of the text has no break before it and can't be matched.
    const std::string needle = "\n" + from + eol;
    // Goes on one character after the match, not behind it: the break that ends this line is also
    // the one that begins the next, so two equal neighbouring lines are both found.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
      text.replace(at, needle.size(), "\n" + to + eol);
      ++seen;
    }
    // Catches a changed fixture. Without the count a line that no longer occurs would go
    // unreplaced, and the expected text would be wrong without a hint why.
    EXPECT_EQ(seen, times) << from;
  }
  return text;
}

// Builds the expected manifest from the text before the run, by whole-line replacement and without
// the code under test. Everything not listed has to stay as it was, byte for byte.
std::string manifest_after(const std::string& before, const std::string& eol, const char* orientation) {
  const std::string q = "\"";
  return with_lines(
      before, eol,
      {{R"(            <meta-data android:name="Package_Name" android:value="com.old.app" />)",
        R"(            <meta-data android:name="Package_Name" android:value="com.new.app" />)", 1},
       // The old value also stands later on this line: only the attribute's value changes.
       {R"(        <meta-data android:name="Package_Name" android:value="com.old.app" /> <!-- was com.old.app before 0.9 -->)",
        R"(        <meta-data android:name="Package_Name" android:value="com.new.app" /> <!-- was com.old.app before 0.9 -->)",
        1},
       {R"(        <meta-data android:name="UMENG_APPKEY" android:value="5f0c1e2d3a4b5c6d7e8f9a0b" />)",
        R"(        <meta-data android:name="UMENG_APPKEY" android:value="KEY-0123456789" />)", 1},
       {R"(            android:screenOrientation="sensorLandscape" android:exported="true">)",
        "            android:screenOrientation=" + q + orientation + q + R"( android:exported="true">)", 1}});
}

std::string settings_after(const std::string& before, const std::string& eol) {
  return with_lines(before, eol,
                    {{"  companyName: Old Company", "  companyName: New Company", 1},
                     {"  productName: Old Cube Game", "  productName: New Cube Game", 1},
                     {"    Android: com.old.app", "    Android: com.new.app", 1},  // under applicationIdentifier
                     {"  bundleVersion: 0.9.3", "  bundleVersion: 1.0", 1},
                     {"  AndroidBundleVersionCode: 12", "  AndroidBundleVersionCode: 1", 1}});
}

TEST(BuildConfigRewrite, RewritesTheFixturesAsExpectedAndOnlyThere) {
  for (const char* variant : {"lf", "crlf"}) {
    const std::string eol = std::string(variant) == "crlf" ? "\r\n" : "\n";
    Project p(variant);
    // Read before the run, as the expected texts are derived from them.
    const std::string manifest = read_bytes(p.manifest()), settings = read_bytes(p.settings());
    Outcome r = rewrite(p.dir);
    // Both Package_Name lines, the app key, portrait by default; every other byte as it was.
    EXPECT_EQ(read_bytes(p.manifest()), manifest_after(manifest, eol, "portrait")) << variant;
    // "    Android: 1" under scriptingBackend and managedStrippingLevel and the define symbols
    // stay; "bundleVersion" doesn't match "AndroidBundleVersionCode".
    EXPECT_EQ(read_bytes(p.settings()), settings_after(settings, eol)) << variant;
    // Every searched line exists in the fixtures, so even a single warning means that a rewrite
    // missed its target.
    EXPECT_TRUE(r.warnings.empty()) << (r.warnings.empty() ? "" : r.warnings.front());
  }
}

TEST(BuildConfigRewrite, ASecondRunChangesNothingAndLandscapeGivesSensorLandscape) {
  Project p("lf");
  const std::string manifest = read_bytes(p.manifest());
  rewrite(p.dir, true);
  const std::string once_m = read_bytes(p.manifest()), once_s = read_bytes(p.settings());
  // Checked first, so that the second run is known to start from a correct file and not from one
  // that was never changed.
  EXPECT_EQ(once_m, manifest_after(manifest, "\n", "sensorLandscape"));
  rewrite(p.dir, true);
  EXPECT_EQ(read_bytes(p.manifest()), once_m);
  EXPECT_EQ(read_bytes(p.settings()), once_s);
}

TEST(BuildConfigRewrite, ReplaceKeepsEverythingButTheDelimitedValue) {
  const std::string P = "android:value=\"";
  struct Case {
    // The value replaced is the text between `prefix` and the next `suffix`, where `prefix` is
    // looked for only after `anchor`. In the second case the value "keep" stands before
    // Package_Name and is passed over, and "old" changes. In the fourth the suffix follows the
    // prefix directly, so the new value is inserted between the two quotes.
    std::string line, anchor, prefix, suffix, expected;
  } cases[] = {
      {R"(<meta-data android:name="Package_Name" android:value="com.old.app" />)", "Package_Name", P, "\"",
       R"(<meta-data android:name="Package_Name" android:value="com.new.app" />)"},
      {R"(<x android:value="keep" android:name="Package_Name" android:value="old"/>)", "Package_Name", P, "\"",
       R"(<x android:value="keep" android:name="Package_Name" android:value="com.new.app"/>)"},
      {R"(a android:screenOrientation="portrait" b="c")", "android:screenOrientation", "\"", "\"",
       R"(a android:screenOrientation="com.new.app" b="c")"},
      {R"(<m android:name="Package_Name" android:value="" />)", "Package_Name", P, "\"",
       R"(<m android:name="Package_Name" android:value="com.new.app" />)"},
      // Left as they are: the prefix only before the anchor, no suffix, no anchor.
      {R"(<m android:value="old" android:name="Package_Name" />)", "Package_Name", P, "\"",
       R"(<m android:value="old" android:name="Package_Name" />)"},
      {R"(<m android:name="Package_Name" android:value="old)", "Package_Name", P, "\"",
       R"(<m android:name="Package_Name" android:value="old)"},
      {R"(<m android:name="Other" android:value="old" />)", "Package_Name", P, "\"",
       R"(<m android:name="Other" android:value="old" />)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AndroidMainfestScript::replace(c.line, c.anchor, c.prefix, c.suffix, "com.new.app"), c.expected)
        << c.line;
}

TEST(BuildConfigRewrite, SeparatedValuesChangeOnlyTheSecondPiece) {
  // The separator is a colon and a space. "  productName: " therefore splits into the key and an
  // empty piece that can be filled, while "  productName:" has no separator and stays a single
  // piece.
  const std::regex sep(": ", std::regex::ECMAScript | std::regex::icase);
  struct Case {
    std::string line, previous;
    // No value means the line isn't one to change, which differs from a line rewritten to the same
    // text.
    std::optional<std::string> expected;
  } cases[] = {
      {"  companyName: Old Company", "", "  companyName: NEW"},
      {"  companyName: companyName", "", "  companyName: NEW"},         // the value is also in the key
      {"  productName: Old: tail: end", "", "  productName: NEW: tail: end"},  // later pieces stay
      {"  productName: ", "", "  productName: NEW"},
      {"  productName:", "", std::nullopt},                               // one piece
      {"    Android: com.old.app", "  applicationIdentifier:", "    Android: com.new"},
      {"    Android: com.old.app", "x applicationIdentifier: y", "    Android: com.new"},
      {"    Android: 1", "  scriptingBackend:", std::nullopt},
      {"    Android: 1", "", std::nullopt},
  };
  for (const Case& c : cases) {
    // Lines that begin with "    Android" depend on the line before: it must contain
    // applicationIdentifier, at whatever place, or the line is left alone. This keeps "
    // Android: 1" under scriptingBackend from turning into a package name.
    bool android = c.line.rfind("    Android", 0) == 0;
    EXPECT_EQ(tools::replace_separated(c.line, sep, android ? "com.new" : "NEW", c.previous), c.expected) << c.line;
  }
  // The separator is a regular expression matched without regard to letter case.
  const std::regex sep_x("SEP", std::regex::ECMAScript | std::regex::icase);
  // Splits into "key", "old" and "rest". Only "old" is replaced, and both separators keep the
  // letter case they had in the line.
  EXPECT_EQ(tools::replace_separated("keysepoldSePrest", sep_x, "new", ""), "keysepnewSePrest");
}

TEST(BuildConfigRewrite, ALineMissingThePrefixOrSuffixIsLeftWithAWarningNamingIt) {
  Project p;
  const std::string manifest =
      "<application>\n"
      "  <meta-data\n"
      "      android:name=\"UMENG_APPKEY\"\n"  // line 3: the value is on the next line
      "      android:value=\"oldkey\" />\n"
      "  <meta-data android:name=\"Package_Name\" android:value=\"com.old.app />\n"  // line 5: no closing quote
      "  <meta-data android:name=\"Package_Name\" android:value=\"com.old.app\" />\n"
      "</application>\n";
  write_bytes(p.manifest(), manifest);
  AndroidMainfestScript s(p.dir.string());
  Outcome r = rewrite(p.dir, false, &s);
  // The two incomplete entries keep their old text, and the well-formed Package_Name line after
  // them is still rewritten: a bad line doesn't stop the pass.
  std::string after = read_bytes(p.manifest());
  EXPECT_NE(after.find("      android:value=\"oldkey\" />\n"), std::string::npos);
  EXPECT_NE(after.find("android:value=\"com.old.app />\n"), std::string::npos);
  EXPECT_NE(after.find("android:value=\"com.new.app\" />\n"), std::string::npos);
  ASSERT_EQ(r.warnings.size(), 3u);
  EXPECT_NE(r.warnings[0].find("AndroidManifest.xml line 5: 'Package_Name'"), std::string::npos) << r.warnings[0];
  EXPECT_NE(r.warnings[1].find("AndroidManifest.xml line 3: 'UMENG_APPKEY'"), std::string::npos) << r.warnings[1];
  EXPECT_EQ(r.warnings[2], "AndroidManifest.xml: no line holds 'android:screenOrientation'");
  // Failures count writes that didn't succeed; a line left alone is only a warning.
  EXPECT_EQ(s.failures(), 0);
}

TEST(BuildConfigRewrite, LineEndingsTheByteOrderMarkAndTheFinalBreakAreKept) {
  Project source("lf");
  const std::string manifest = read_bytes(source.manifest()), settings = read_bytes(source.settings());
  // The expected results are worked out once with plain line feeds. Each case then gives the input
  // and the expected text the same shape, so a rewrite that altered a line end, the mark or the
  // final break would make the two differ.
  const std::string m_after = manifest_after(manifest, "\n", "portrait"), s_after = settings_after(settings, "\n");
  auto crlf = [](std::string t) { return std::regex_replace(t, std::regex("\n"), "\r\n"); };
  auto bom = [](std::string t) { return "\xEF\xBB\xBF" + t; };
  // Takes off one character. After crlf() this leaves a lone carriage return at the end of the
  // file, which has to survive too.
  auto no_final_break = [](std::string t) { return t.substr(0, t.size() - 1); };
  auto mixed = [](std::string t) {  // every other line ends in CRLF
    std::string out;
    bool cr = false;
    for (char ch : t) {
      // The flag flips at each line feed, so the first line gets a carriage return, the second
      // none, the third one again.
      if (ch == '\n' && (cr = !cr)) out += '\r';
      out += ch;
    }
    return out;
  };
  struct Case {
    const char* name;
    std::function<std::string(std::string)> shape;
  } cases[] = {{"bom", bom},
               {"crlf+bom", [&](std::string t) { return bom(crlf(t)); }},
               {"no final break", no_final_break},
               {"crlf, no final break", [&](std::string t) { return no_final_break(crlf(t)); }},
               {"mixed", mixed}};
  for (const Case& c : cases) {
    // Starts empty and receives both files in the shape under test, instead of a fixture variant.
    Project p;
    write_bytes(p.manifest(), c.shape(manifest));
    write_bytes(p.settings(), c.shape(settings));
    rewrite(p.dir);
    EXPECT_EQ(read_bytes(p.manifest()), c.shape(m_after)) << c.name;
    EXPECT_EQ(read_bytes(p.settings()), c.shape(s_after)) << c.name;
  }
}

TEST(BuildConfigRewrite, AFailureBeforeTheRenameLeavesTheFileWholeAndNoTemporaryFile) {
  Project p("crlf");
  const std::string manifest = read_bytes(p.manifest()), settings = read_bytes(p.settings());
  const size_t files = p.file_count();
  AndroidMainfestScript s(p.dir.string());
  // Counts manifest writes only: for the settings path the condition in the hook is already true
  // and the increment is skipped. The package name makes it 1, the app key 2 and the orientation
  // 3, so just the app key's write is refused.
  int writes = 0;
  // The manifest's second write and every settings write are cut off before the rename.
  s.files.before_rename = [&](const std::string& path) { return !(path == s.fpath1 || ++writes == 2); };
  Outcome r = rewrite(p.dir, false, &s);
  // A refused write doesn't end the run; the later values are still tried, which is how the count
  // gets to 1 + 5.
  EXPECT_EQ(s.failures(), 6);  // one manifest write, all five settings writes
  EXPECT_EQ(read_bytes(p.settings()), settings);
  // The manifest holds the first and third rewrites, each whole; the app key's never landed.
  std::string m = read_bytes(p.manifest());
  EXPECT_NE(m.find("android:value=\"com.new.app\" />\r\n"), std::string::npos);
  EXPECT_NE(m.find("android:value=\"5f0c1e2d3a4b5c6d7e8f9a0b\" />\r\n"), std::string::npos);
  EXPECT_NE(m.find("android:screenOrientation=\"portrait\""), std::string::npos);
  // The old and new package names are equally long, so only the orientation changes the size: from
  // 15 characters to 8, 7 bytes fewer.
  EXPECT_EQ(m.size(), manifest.size() - std::string("sensorLandscape").size() + std::string("portrait").size());
  // The count is the same as before the run, so no refused write left its temporary file behind.
  EXPECT_EQ(p.file_count(), files);
  ASSERT_FALSE(r.warnings.empty());
  EXPECT_NE(r.warnings[0].find("not written, left as it was"), std::string::npos) << r.warnings[0];
}

TEST(BuildConfigRewrite, AWriteKeepsTheFilesPermissions) {
  Project p("lf");
  // The two modes differ in which of group and others may read, so one fixed default for new files
  // couldn't pass for both.
  for (mode_t mode : {mode_t(0640), mode_t(0604)}) {
    ASSERT_EQ(::chmod(p.manifest().c_str(), mode), 0);
    rewrite(p.dir);
    struct stat st {};
    ASSERT_EQ(::stat(p.manifest().c_str(), &st), 0);
    // The mask drops the file type that st_mode also carries and keeps the permission bits with
    // the set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

TEST(BuildConfigRewrite, MissingFilesAreSkippedSilentlyByTheOperations) {
  Project p;
  Outcome r = rewrite(p.dir);
  // The rewrites themselves say nothing about a missing file; the "skipped" warning seen when the
  // command runs is not theirs.
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(p.file_count(), 0u);
  // The values are still logged, the app key hidden.
  ASSERT_EQ(r.log.size(), 8u);
  EXPECT_EQ(r.log[0], "AndroidManifest.xml: Package_Name = com.new.app");
  EXPECT_EQ(r.log[1], "AndroidManifest.xml: UMENG_APPKEY = ***");
  EXPECT_EQ(r.log[4], "ProjectSettings.asset: productName = New Cube Game");
  EXPECT_EQ(r.log[5], "ProjectSettings.asset: Android = com.new.app");
}

TEST(BuildConfigRewrite, TheSharedInstanceCopiesTheConfigurationAndTheWorkingFolderOnce) {
  auto cwd = toolstest::fs::current_path();
  Project p;
  // Must come before the first getInstance() call, since the instance fixes its paths at that
  // moment. The other tests here build their own scripts, so none of them creates it earlier.
  toolstest::fs::current_path(p.dir);
  const std::string before = tools::AndroidMainfestConfig::packageName;
  AndroidMainfestScript& s = AndroidMainfestScript::getInstance();
  // Both sources are changed after the instance exists. The checks below would fail if it looked
  // at the configuration or the working folder again.
  tools::AndroidMainfestConfig::packageName = "changed.later";
  toolstest::fs::current_path(cwd);
  EXPECT_EQ(&AndroidMainfestScript::getInstance(), &s);
  EXPECT_EQ(s.fpath, (p.dir / "Assets/Plugins/Android/AndroidManifest.xml").string());
  EXPECT_EQ(s.fpath1, (p.dir / "ProjectSettings/ProjectSettings.asset").string());
  EXPECT_EQ(s.packageName, before);
  EXPECT_EQ(s.chinese_packageName, "com.ttt.ttt");
  EXPECT_EQ(s.umentKey, "kqmzpvtrwhe");
  // The configuration is shared by the whole process, so it is put back for the tests that follow.
  tools::AndroidMainfestConfig::packageName = before;
}

}  // namespace
