// The manifest and project-settings rewrites against our Android project fixtures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/project_fixture.h"
#include "tools/AndroidMainfestConfig.h"
#include "tools/AndroidMainfestScript.h"
#include "tools/settings_text.h"

namespace {

using toolstest::Project;
using toolstest::read_bytes;
using toolstest::write_bytes;
using tools::AndroidMainfestScript;

// Runs the manifest and settings rewrites inside the test process on fixture projects and compares
// the files byte for byte with expected text. rewrite() collects the script's messages in an
// Outcome, sets the orientation and makes the two init calls. The expected texts are the fixture's
// own text with a few whole lines exchanged, so an unintended change anywhere else shows up too.
// Tests that need write hooks, held writes or the script's failure counts create the script
// themselves and pass it in, so they can question it after the rewrite.
struct Outcome {
  std::vector<std::string> log, warnings, errors;
};

// Runs both rewrites on `dir` as the command does, with new values.
Outcome rewrite(const toolstest::fs::path& dir, bool landscape = false, AndroidMainfestScript* with = nullptr) {
  Outcome r;
  AndroidMainfestScript own(dir.string());
  // A script passed in is used instead of the local one, and stays with the caller, who can still
  // ask it for unwritten(), failures() or its held writes.
  AndroidMainfestScript& s = with ? *with : own;
  s.log = [&](const std::string& l) { r.log.push_back(l); };
  s.warn = [&](const std::string& l) { r.warnings.push_back(l); };
  s.error = [&](const std::string& l) { r.errors.push_back(l); };
  // Has to be set before the init calls, because they do the rewriting and nothing runs after them
  // to pick up a later change.
  s.islandscape = landscape;
  s.init_pkg_value("com.new.app", "KEY-0123456789");
  // The package name goes into both calls because both files carry it: as Package_Name in the
  // manifest and as the Android identifier in the settings.
  s.init_pkg_value1("New Cube Game", "New Company", "com.new.app");
  return r;
}

// Replaces each whole line `from` (which must occur `times` times) by `to`.
std::string with_lines(std::string text, const std::string& eol,
                       const std::vector<std::tuple<std::string, std::string, int>>& changes) {
  for (const auto& [from, to, times] : changes) {
    int seen = 0;
    // The break before and the line ending after make this match whole lines only. The very first
    // line of the text can't match, as no break stands before it.
    const std::string needle = "\n" + from + eol;
    // The search goes on one character after the replaced break, not after the whole replacement:
    // the ending of one line is also the leading break of the next, so neighbouring matches are
    // both found.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
      text.replace(at, needle.size(), "\n" + to + eol);
      ++seen;
    }
    // A fixture that no longer holds the line fails here with the line's text, instead of as a
    // puzzling difference between whole files later.
    EXPECT_EQ(seen, times) << from;
  }
  return text;
}

// Builds the expected manifest from the text before the run. The two Package_Name lines are
// separate entries because their indents and endings differ. The fixture already says
// sensorLandscape, so for a landscape run the last entry puts back the same line and merely checks
// that it is there once.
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

// Builds the expected settings in the same way. rewrite() passes no version, so 1.0 and 1 are what
// the script writes when the caller sets none.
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
    // The expected lines are matched and put back with the variant's own ending, so a rewritten
    // line that lost its carriage return makes the comparison fail.
    const std::string eol = std::string(variant) == "crlf" ? "\r\n" : "\n";
    Project p(variant);
    const std::string manifest = read_bytes(p.manifest()), settings = read_bytes(p.settings());
    Outcome r = rewrite(p.dir);
    // Both Package_Name lines, the app key, portrait by default; every other byte as it was.
    EXPECT_EQ(read_bytes(p.manifest()), manifest_after(manifest, eol, "portrait")) << variant;
    // "    Android: 1" under scriptingBackend and managedStrippingLevel and the define symbols
    // stay; "bundleVersion" doesn't match "AndroidBundleVersionCode".
    EXPECT_EQ(read_bytes(p.settings()), settings_after(settings, eol)) << variant;
    EXPECT_TRUE(r.warnings.empty()) << (r.warnings.empty() ? "" : r.warnings.front());
  }
}

TEST(BuildConfigRewrite, ASecondRunChangesNothingAndLandscapeGivesSensorLandscape) {
  Project p("lf");
  const std::string manifest = read_bytes(p.manifest());
  // After this run the old values are gone, so the second one has to find its places by name and
  // may not depend on what stood there before.
  rewrite(p.dir, true);
  const std::string once_m = read_bytes(p.manifest()), once_s = read_bytes(p.settings());
  EXPECT_EQ(once_m, manifest_after(manifest, "\n", "sensorLandscape"));
  rewrite(p.dir, true);
  EXPECT_EQ(read_bytes(p.manifest()), once_m);
  EXPECT_EQ(read_bytes(p.settings()), once_s);
}

TEST(BuildConfigRewrite, ReplaceSetsOnlyTheAttributeOfTheMatchedElement) {
  // Although the prefix ends in a double quote, the cases expect single-quoted values and blanks
  // around the equals sign to work as well. It names the attribute; it isn't a literal piece of
  // text to search for. For android:screenOrientation the anchor is the attribute itself, so the
  // prefix is just the quote.
  const std::string P = "android:value=\"";
  struct Case {
    // The anchor is either the android:name value of the wanted element or the attribute's own
    // name. Where expected equals text, nothing may be touched. In the first such case a plain
    // search onward from the anchor would find the next element's value and overwrite keepme.
    std::string text, anchor, prefix, expected;
  } cases[] = {
      {R"(<meta-data android:name="Package_Name" android:value="com.old.app" />)", "Package_Name", P,
       R"(<meta-data android:name="Package_Name" android:value="com.new.app" />)"},
      // The attribute's place in the element and its quote don't matter.
      {R"(<m android:value='old' android:name="Package_Name" />)", "Package_Name", P,
       R"(<m android:value='com.new.app' android:name="Package_Name" />)"},
      {R"(<m android:name = "Package_Name" android:value = "" />)", "Package_Name", P,
       R"(<m android:name = "Package_Name" android:value = "com.new.app" />)"},
      {R"(a <x android:screenOrientation='landscape' android:launchMode="singleTask">)",
       "android:screenOrientation", "\"", R"(a <x android:screenOrientation='com.new.app' android:launchMode="singleTask">)"},
      // Left as they are: no value in the named element (the next element's stays), another
      // name, a name that only starts alike, a commented-out element, a broken one.
      {R"(<m android:name="Package_Name" /><m android:name="Other" android:value="keepme" />)", "Package_Name", P,
       R"(<m android:name="Package_Name" /><m android:name="Other" android:value="keepme" />)"},
      {R"(<m android:name="Other" android:value="old" /> Package_Name)", "Package_Name", P,
       R"(<m android:name="Other" android:value="old" /> Package_Name)"},
      {R"(<m android:name="Package_Name_Debug" android:value="old" />)", "Package_Name", P,
       R"(<m android:name="Package_Name_Debug" android:value="old" />)"},
      {R"(<!-- <m android:name="Package_Name" android:value="old" /> -->)", "Package_Name", P,
       R"(<!-- <m android:name="Package_Name" android:value="old" /> -->)"},
      {R"(<m android:name="Package_Name" android:value="old />)", "Package_Name", P,
       R"(<m android:name="Package_Name" android:value="old />)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AndroidMainfestScript::replace(c.text, c.anchor, c.prefix, "\"", "com.new.app"), c.expected) << c.text;
}

TEST(BuildConfigRewrite, SettingsKeysAreFoundByNameAndNestingAndOnlyTheirScalarChanges) {
  const std::regex sep(": ", std::regex::ECMAScript | std::regex::icase);
  // The second key carries its indent and colon. The cases show what that selects: an Android
  // entry directly under applicationIdentifier, not one at the same depth under scriptingBackend.
  const std::vector<tools::KeyEdit> edits = {{"productName", "NEW"}, {"    Android:", "com.new"}};
  struct Case {
    std::string before, after;
    // The number of places that took the value, in the order of the edits: {1, 0} means
    // productName was written once and Android nowhere. A case with {0, 0} must come back
    // unchanged.
    std::vector<int> written;  // per edit
  } cases[] = {
      {"P:\n  productName: Old\n", "P:\n  productName: NEW\n", {1, 0}},
      {"P:\n  productName:   Old  # was\n", "P:\n  productName:   NEW  # was\n", {1, 0}},
      // A quoted value is replaced whole, separators inside it included.
      {"P:\n  productName: 'Cubes: The Game'\n", "P:\n  productName: NEW\n", {1, 0}},
      {"P:\n  productName: \"a: \\\" b\"\n", "P:\n  productName: NEW\n", {1, 0}},
      {"P:\n  productName: \n", "P:\n  productName: NEW\n", {1, 0}},
      // The anchor inside a value or a longer key, or in a nested mapping, is another key.
      {"P:\n  desc: productName: x\n  m_productName: y\n  s:\n    productName: z\n",
       "P:\n  desc: productName: x\n  m_productName: y\n  s:\n    productName: z\n", {0, 0}},
      // The identifier's Android entry, first or not; Android entries under other keys or
      // deeper stay.
      {"P:\n  applicationIdentifier:\n    Android: com.old\n  scriptingBackend:\n    Android: 1\n",
       "P:\n  applicationIdentifier:\n    Android: com.new\n  scriptingBackend:\n    Android: 1\n", {0, 1}},
      {"P:\n  applicationIdentifier:\n    Standalone: s\n    Android: com.old\n",
       "P:\n  applicationIdentifier:\n    Standalone: s\n    Android: com.new\n", {0, 1}},
      {"P:\n  applicationIdentifier:\n    x:\n      Android: 1\n  m_BuildTargets:\n  - Android: 1\n",
       "P:\n  applicationIdentifier:\n    x:\n      Android: 1\n  m_BuildTargets:\n  - Android: 1\n", {0, 0}},
      // Values that are more than the line, or broken, are left alone.
      {"P:\n  productName: Old\n    Game\n", "P:\n  productName: Old\n    Game\n", {0, 0}},
      {"P:\n  productName: 'Old\n", "P:\n  productName: 'Old\n", {0, 0}},
      {"P:\n  productName: 'Old' Game\n", "P:\n  productName: 'Old' Game\n", {0, 0}},
      {"P:\n  productName:\n    a: b\n", "P:\n  productName:\n    a: b\n", {0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<tools::KeyReport> reports;
    EXPECT_EQ(tools::rewrite_keys(c.before, sep, edits, reports), c.after) << c.before;
    // Stops the test before the two indexed checks. A report is expected for each edit, even one
    // that found no place.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].written, c.written[0]) << c.before;
    EXPECT_EQ(reports[1].written, c.written[1]) << c.before;
  }
}

TEST(BuildConfigRewrite, AnElementOverSeveralLinesIsRewrittenAndABrokenOneIsNamed) {
  Project p;
  const std::string manifest =
      "<application>\n"
      "  <meta-data\n"
      "      android:name=\"UMENG_APPKEY\"\n"
      "      android:value=\"oldkey\" />\n"
      "  <meta-data android:name=\"Package_Name\" android:value=\"com.old.app />\n"  // line 5: no closing quote
      "  <meta-data android:name=\"Package_Name\" android:value=\"com.old.app\" />\n"
      "</application>\n";
  write_bytes(p.manifest(), manifest);
  AndroidMainfestScript s(p.dir.string());
  // The script is passed in because unwritten() and failures() are asked of it afterwards. The
  // project has no settings file, and that adds no warning, so both warnings below are about the
  // manifest.
  Outcome r = rewrite(p.dir, false, &s);
  std::string after = read_bytes(p.manifest());
  EXPECT_NE(after.find("      android:value=\"KEY-0123456789\" />\n"), std::string::npos) << after;
  EXPECT_NE(after.find("android:value=\"com.old.app />\n"), std::string::npos);
  EXPECT_NE(after.find("android:value=\"com.new.app\" />\n"), std::string::npos);
  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_EQ(r.warnings[0],
            "AndroidManifest.xml line 5: the element named 'Package_Name' is not closed or has no android:value; left "
            "unchanged");
  EXPECT_EQ(r.warnings[1], "AndroidManifest.xml: no place took the value for android:screenOrientation");
  EXPECT_EQ(s.unwritten(), std::vector<std::string>{"android:screenOrientation in AndroidManifest.xml"});
  // A value that found no place is reported as unwritten and doesn't count as a failure;
  // failures() rises when a file can't be written, as the cut-off write further down shows.
  EXPECT_EQ(s.failures(), 0);
}

TEST(BuildConfigRewrite, LineEndingsTheByteOrderMarkAndTheFinalBreakAreKept) {
  Project source("lf");
  const std::string manifest = read_bytes(source.manifest()), settings = read_bytes(source.settings());
  // The expected texts are made once with plain line feeds and then shaped like the input. That
  // works because a rewrite neither adds nor removes lines, so each shape changes the text before
  // and after at the same places.
  const std::string m_after = manifest_after(manifest, "\n", "portrait"), s_after = settings_after(settings, "\n");
  auto crlf = [](std::string t) { return std::regex_replace(t, std::regex("\n"), "\r\n"); };
  auto bom = [](std::string t) { return "\xEF\xBB\xBF" + t; };
  // Takes off a single byte. After crlf() that is only the line feed, so such a text ends in a
  // lone carriage return, which has to be kept as well.
  auto no_final_break = [](std::string t) { return t.substr(0, t.size() - 1); };
  auto mixed = [](std::string t) {  // every other line ends in CRLF
    std::string out;
    bool cr = false;
    for (char ch : t) {
      // The flag flips at each line feed, starting with a carriage return: "a\nb\nc\n" becomes
      // "a\r\nb\nc\r\n".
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
    Project p;
    write_bytes(p.manifest(), c.shape(manifest));
    write_bytes(p.settings(), c.shape(settings));
    rewrite(p.dir);
    EXPECT_EQ(read_bytes(p.manifest()), c.shape(m_after)) << c.name;
    EXPECT_EQ(read_bytes(p.settings()), c.shape(s_after)) << c.name;
  }
}

// Without held writes each file lands on its own: the manifest is already replaced when the
// settings write is cut off, and it stays replaced.
TEST(BuildConfigRewrite, EachFileIsWrittenOnceAndACutBeforeTheRenameLeavesItWhole) {
  Project p("crlf");
  const std::string manifest = read_bytes(p.manifest()), settings = read_bytes(p.settings());
  const size_t files = p.file_count();
  AndroidMainfestScript s(p.dir.string());
  std::vector<std::string> writes;
  // Every settings write is cut off before its rename.
  s.files.before_rename = [&](const std::string& path) {
    // Recorded before the decision, so the abandoned write is listed too and a second attempt on
    // either file would show.
    writes.push_back(path);
    return path != s.fpath1;
  };
  Outcome r = rewrite(p.dir, false, &s);
  EXPECT_EQ(writes, (std::vector<std::string>{s.fpath, s.fpath1}));  // one write per file, all values in it
  EXPECT_EQ(s.failures(), 1);
  EXPECT_EQ(r.errors, std::vector<std::string>{"ProjectSettings.asset: not written, left as it was: write abandoned "
                                               "before the rename"});
  EXPECT_EQ(read_bytes(p.settings()), settings);
  EXPECT_EQ(read_bytes(p.manifest()), manifest_after(manifest, "\r\n", "portrait"));
  EXPECT_EQ(p.file_count(), files);  // no temporary file left
  ASSERT_EQ(r.warnings.size(), 0u);
}

TEST(BuildConfigRewrite, HeldWritesLandTogetherOrNotAtAll) {
  Project p("lf");
  const std::string manifest = read_bytes(p.manifest()), settings = read_bytes(p.settings());
  AndroidMainfestScript s(p.dir.string());
  // Has to be set before the rewrite. The new contents are then only prepared, and commit() puts
  // them in place.
  s.files.hold_writes = true;
  rewrite(p.dir, false, &s);
  EXPECT_EQ(read_bytes(p.manifest()), manifest);  // nothing yet
  ASSERT_EQ(s.files.held().size(), 2u);
  // The settings' rename is cut off: the manifest, ready first, is not replaced either.
  s.files.before_rename = [&](const std::string& path) { return path != s.fpath1; };
  std::string error;
  EXPECT_FALSE(s.files.commit(error));
  EXPECT_NE(error.find("ProjectSettings.asset: write abandoned"), std::string::npos) << error;
  EXPECT_EQ(read_bytes(p.manifest()), manifest);
  EXPECT_EQ(read_bytes(p.settings()), settings);
  // The prepared copies have to be gone after a failed commit, leaving only the two project files.
  EXPECT_EQ(p.file_count(), 2u);

  // A new script is needed because the first still has the hook that refuses the settings. The
  // files are untouched, so the same starting texts serve for the expected result.
  AndroidMainfestScript again(p.dir.string());
  again.files.hold_writes = true;
  rewrite(p.dir, false, &again);
  ASSERT_TRUE(again.files.commit(error)) << error;
  EXPECT_EQ(read_bytes(p.manifest()), manifest_after(manifest, "\n", "portrait"));
  EXPECT_EQ(read_bytes(p.settings()), settings_after(settings, "\n"));
}

TEST(BuildConfigRewrite, AWriteKeepsTheFilesModeOwnerAndGroup) {
  Project p("lf");
  // Only root may give a file to another user, so other users run the last case with their own
  // ids.
  const bool root = ::geteuid() == 0;
  struct Case {
    mode_t mode;
    uid_t uid;
    gid_t gid;
  } cases[] = {{0640, ::geteuid(), ::getegid()}, {0604, ::geteuid(), ::getegid()}, {02664, ::geteuid(), ::getegid()},
               {0666, root ? 4321u : ::geteuid(), root ? 8765u : ::getegid()}};
  for (const Case& c : cases) {
    // The owner comes before the mode, because chown can clear the set-ID bits.
    ASSERT_EQ(::chown(p.manifest().c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(::chmod(p.manifest().c_str(), c.mode), 0);
    rewrite(p.dir);
    struct stat st {};
    ASSERT_EQ(::stat(p.manifest().c_str(), &st), 0);
    // The mask 07777 keeps the set-ID and sticky bits in the comparison; 0777 would miss a lost
    // 02000.
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(st.st_uid, c.uid);
    EXPECT_EQ(st.st_gid, c.gid);
  }
}

TEST(BuildConfigRewrite, MissingFilesAreSkippedSilentlyByTheOperations) {
  Project p;
  Outcome r = rewrite(p.dir);
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(p.file_count(), 0u);
  // The values are still logged, the app key hidden.
  ASSERT_EQ(r.log.size(), 8u);
  EXPECT_EQ(r.log[0], "AndroidManifest.xml: Package_Name = com.new.app");
  EXPECT_EQ(r.log[1], "AndroidManifest.xml: UMENG_APPKEY = ***");
  EXPECT_EQ(r.log[4], "ProjectSettings.asset: productName = New Cube Game");
  EXPECT_EQ(r.log[5], "ProjectSettings.asset: Android = com.new.app");
}

// The shared instance is built by the first getInstance() call and takes its paths from the folder
// current at that moment. No earlier test in the same process may call it, or the paths below
// would belong to another folder.
TEST(BuildConfigRewrite, TheSharedInstanceCopiesTheConfigurationAndTheWorkingFolderOnce) {
  auto cwd = toolstest::fs::current_path();
  Project p;
  toolstest::fs::current_path(p.dir);
  const std::string before = tools::AndroidMainfestConfig::packageName;
  AndroidMainfestScript& s = AndroidMainfestScript::getInstance();
  // Changed only after the instance exists, so finding the old name in it shows that it holds a
  // copy. The static is put back at the end for later tests.
  tools::AndroidMainfestConfig::packageName = "changed.later";
  // Going back before the checks shows that the paths don't follow the working folder.
  toolstest::fs::current_path(cwd);
  EXPECT_EQ(&AndroidMainfestScript::getInstance(), &s);
  EXPECT_EQ(s.fpath, (p.dir / "Assets/Plugins/Android/AndroidManifest.xml").string());
  EXPECT_EQ(s.fpath1, (p.dir / "ProjectSettings/ProjectSettings.asset").string());
  EXPECT_EQ(s.packageName, before);
  EXPECT_EQ(s.chinese_packageName, "com.ttt.ttt");
  EXPECT_EQ(s.umentKey, "kqmzpvtrwhe");
  tools::AndroidMainfestConfig::packageName = before;
}

}  // namespace
