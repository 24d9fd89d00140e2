// cubepaint-buildconfig as a developer runs it: options, value sets, the app key kept out of
// every output, dry runs, missing files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/project_fixture.h"
#include "tools/buildconfig_command.h"

namespace {

using toolstest::Project;
using toolstest::read_bytes;

// The key that stands in the fixture manifest before a run. The tests look for it in the output to
// show that the replaced key is hidden as well as the new one.
const std::string kOldKey = "5f0c1e2d3a4b5c6d7e8f9a0b";
const std::string kKey = "SECRET-KEY-7Qx42";

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs the command inside the test process with both streams captured. `env` takes the place of
// the real environment, so a CUBEPAINT_APP_KEY set on the developer's machine can't change a
// result.
Result run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
  std::ostringstream out, err;
  Result r;
  r.status = tools::run_buildconfig(
      args,
      [&](const char* name) -> const char* {
        auto it = env.find(name);
        // Null stands for a variable that isn't set, as with getenv. The returned pointer refers
        // into `env`, which lives until run() returns.
        return it == env.end() ? nullptr : it->second.c_str();
      },
      out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The key arrives by option, by environment and by both at once; each time the same value must
// reach the manifest and stay out of the output.
TEST(BuildConfigCommand, WritesTheChosenValuesAndPrintsEachButTheKey) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
  } cases[] = {
      {{"--app-key", kKey}, {}},
      {{}, {{"CUBEPAINT_APP_KEY", kKey}}},
      {{"--app-key", kKey}, {{"CUBEPAINT_APP_KEY", "other-key-from-env"}}},  // the option wins
  };
  for (const Case& c : cases) {
    // A fresh project for each case, since the run before has already written the key into its
    // files.
    Project p("lf");
    std::vector<std::string> args = {"--project", p.dir.string(), "--package", "com.acme.cubes", "--product",
                                     "Acme Cubes", "--company", "Acme", "--landscape"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = run(args, c.env);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string m = read_bytes(p.manifest()), s = read_bytes(p.settings());
    EXPECT_NE(m.find("android:name=\"UMENG_APPKEY\" android:value=\"" + kKey + "\""), std::string::npos);
    EXPECT_NE(m.find("android:name=\"Package_Name\" android:value=\"com.acme.cubes\""), std::string::npos);
    EXPECT_NE(m.find("android:screenOrientation=\"sensorLandscape\""), std::string::npos);
    // The leading line break and the spaces tie the match to a whole line at its exact depth, so
    // the same words elsewhere in the file don't count.
    EXPECT_NE(s.find("\n  productName: Acme Cubes\n"), std::string::npos);
    EXPECT_NE(s.find("\n  companyName: Acme\n"), std::string::npos);
    EXPECT_NE(s.find("\n    Android: com.acme.cubes\n"), std::string::npos);
    EXPECT_NE(r.out.find("AndroidManifest.xml: Package_Name = com.acme.cubes\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("AndroidManifest.xml: UMENG_APPKEY = ***\n"), std::string::npos) << r.out;
    // No option sets the version. It is written and reported all the same.
    EXPECT_NE(r.out.find("ProjectSettings.asset: bundleVersion = 1.0\n"), std::string::npos) << r.out;
    // Both streams are searched together: the key may show neither in the report nor in a warning.
    EXPECT_EQ((r.out + r.err).find(kKey), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
}

TEST(BuildConfigCommand, EditionsPickTheirDefaultsAndAMissingKeyIsWarnedAbout) {
  Project p("lf");
  // No environment is passed, so the key is missing from both sources. That costs a warning on the
  // error stream, not the exit status.
  Result r = run({"--project", p.dir.string(), "--edition", "chinese"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string m = read_bytes(p.manifest());
  EXPECT_NE(m.find("android:name=\"Package_Name\" android:value=\"com.ttt.ttt\""), std::string::npos);
  EXPECT_NE(m.find("android:screenOrientation=\"portrait\""), std::string::npos);  // portrait by default
  EXPECT_NE(read_bytes(p.settings()).find("\n    Android: com.ttt.ttt\n"), std::string::npos);
  EXPECT_NE(r.err.find("warning: no app key given (--app-key or CUBEPAINT_APP_KEY)"), std::string::npos) << r.err;
}

TEST(BuildConfigCommand, DryRunPrintsAMaskedUnifiedDiffAndWritesNothing) {
  Project p("crlf");
  const std::string m = read_bytes(p.manifest()), s = read_bytes(p.settings());
  // The time stamp would give away a rewrite with identical bytes, which the content comparison
  // can't see, and the file count a leftover temporary file.
  const auto stamp = toolstest::fs::last_write_time(p.manifest());
  const size_t files = p.file_count();
  Result r = run({"--project", p.dir.string(), "--package", "com.acme.cubes", "--dry-run"},
                 {{"CUBEPAINT_APP_KEY", kKey}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_bytes(p.manifest()), m);
  EXPECT_EQ(read_bytes(p.settings()), s);
  EXPECT_EQ(toolstest::fs::last_write_time(p.manifest()), stamp);
  EXPECT_EQ(p.file_count(), files);
  // Pieces of the expected diff. The key's line appears both removed and added with the same ***
  // because the values behind the mask differ. In "-39,21 +39,21" both sides have 21 lines, as
  // each edit replaces a line and adds none. The orientation turns to portrait because --landscape
  // isn't given.
  for (const char* part : {
           "--- a/Assets/Plugins/Android/AndroidManifest.xml\n+++ b/Assets/Plugins/Android/AndroidManifest.xml\n",
           "-            android:screenOrientation=\"sensorLandscape\" android:exported=\"true\">\n"
           "+            android:screenOrientation=\"portrait\" android:exported=\"true\">\n",
           "-        <meta-data android:name=\"UMENG_APPKEY\" android:value=\"***\" />\n"
           "+        <meta-data android:name=\"Package_Name\" android:value=\"com.acme.cubes\" /> <!-- was com.old.app "
           "before 0.9 -->\n"
           "+        <meta-data android:name=\"UMENG_APPKEY\" android:value=\"***\" />\n",
           "--- a/ProjectSettings/ProjectSettings.asset\n",
           "@@ -39,21 +39,21 @@\n", "   applicationIdentifier:\n"
           "-    Android: com.old.app\n+    Android: com.acme.cubes\n     Standalone: com.OldCompany.OldCubeGame\n",
           "dry run: nothing written\n"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part << "\nin\n" << r.out;
  }
  // The fixture has CRLF line ends, but the printed diff must not carry them over.
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  // Neither the new key nor the one in the file shows.
  EXPECT_EQ((r.out + r.err).find(kKey), std::string::npos);
  EXPECT_EQ((r.out + r.err).find(kOldKey), std::string::npos);
}

TEST(BuildConfigCommand, AKeySpreadOverSeveralLinesIsHiddenInTheDiffToo) {
  // Starts without any files. Only the manifest is written, so the settings file is missing here,
  // which doesn't make the run fail.
  Project p;
  toolstest::write_bytes(p.manifest(),
                         "<application>\n"
                         "  <meta-data\n"
                         "      android:name=\"UMENG_APPKEY\"\n"
                         "      android:value=\"" + kOldKey + "\" />\n"
                         "  <meta-data android:name=\"Package_Name\" android:value=\"com.old.app\" />\n"
                         "</application>\n");
  Result r = run({"--project", p.dir.string(), "--dry-run", "--app-key", kKey});
  ASSERT_EQ(r.status, 0) << r.err;
  // Seven spaces: one marks a context line in the diff and six are the file's own indentation. The
  // line is unchanged, yet its value has to be masked even though the key's name stands on the
  // line above.
  EXPECT_NE(r.out.find("       android:value=\"***\" />\n"), std::string::npos) << r.out;  // as context
  EXPECT_EQ((r.out + r.err).find(kOldKey), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("line 3: 'UMENG_APPKEY'"), std::string::npos) << r.err;
}

TEST(BuildConfigCommand, NoProjectFilesIsAFailureAndOneMissingIsSkipped) {
  Project empty;
  // A folder that doesn't exist inside the project. With neither file to be found the command ends
  // with 1, where a bad command line ends with 2.
  Result none = run({"--project", (empty.dir / "mistyped").string()});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no Android project in"), std::string::npos) << none.err;
  EXPECT_EQ(none.out, "");

  Project half("lf");
  toolstest::fs::remove(half.settings());
  Result one = run({"--project", half.dir.string(), "--app-key", kKey});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_NE(one.err.find("warning: skipped ProjectSettings/ProjectSettings.asset: not found"), std::string::npos)
      << one.err;
  // The manifest is still rewritten in full when the settings file is absent.
  EXPECT_NE(read_bytes(half.manifest()).find(kKey), std::string::npos);
}

TEST(BuildConfigCommand, BadCommandLinesExitWithTwoWithoutEchoingTheKey) {
  // One project serves all the cases, because none of them may write; the manifest is compared
  // once, after the loop.
  Project p("lf");
  const std::string m = read_bytes(p.manifest());
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string says;
  } cases[] = {
      {{"--bogus"}, {}, "unknown option '--bogus'"},
      {{"--edition", "deluxe"}, {}, "--edition needs standard or chinese"},
      {{"--package"}, {}, "--package needs a value"},
      {{"--package", "com.a\"b"}, {}, "bad value for --package: it holds a double quote"},
      {{"--product", "Cubes: The Game"}, {}, "bad value for --product: it holds \": \""},
      {{"--company", ""}, {}, "bad value for --company: it is empty"},
      {{"--app-key", kKey + "\nX"}, {}, "bad value for --app-key: it holds a line break"},
      {{}, {{"CUBEPAINT_APP_KEY", kKey + "\""}}, "bad value in CUBEPAINT_APP_KEY: it holds a double quote"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--project", p.dir.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = run(args, c.env);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Matters most for the last two cases, where the rejected value itself contains the key: the
    // message must name the option or variable and the fault without quoting the value.
    EXPECT_EQ(r.err.find(kKey), std::string::npos) << r.err;
  }
  EXPECT_EQ(read_bytes(p.manifest()), m);
}

TEST(BuildConfigCommand, HelpDescribesTheCommand) {
  Result r = run({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* part : {"usage: cubepaint-buildconfig", "--project DIR", "--edition standard|chinese",
                           "--landscape", "--package NAME", "--product NAME", "--company NAME", "--app-key KEY",
                           "CUBEPAINT_APP_KEY", "--dry-run"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

TEST(BuildConfigCommand, TheProgramIsBuiltAndRunsFromTheWorkingFolder) {
  Project p("lf");
  // Goes through a shell to test the built program itself. Without --project it has to take the
  // folder set by cd. The error stream is merged into the output, so the search for the key at the
  // end covers both.
  const std::string cmd = "cd '" + p.dir.string() + "' && env CUBEPAINT_APP_KEY=" + kKey + " " CUBEPAINT_BINARY_DIR
                          "/tools/cubepaint-buildconfig --package com.from.cwd 2>&1";
  FILE* f = popen(cmd.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string output;
  char buf[4096];
  // Reads until the program closes its end, so a long output can't fill the pipe and block it
  // before pclose() waits for its exit.
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) output.append(buf, n);
  int status = pclose(f);
  // Tells a normal exit from death by a signal; only after a normal exit does WEXITSTATUS mean
  // anything.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(read_bytes(p.manifest()).find("android:value=\"com.from.cwd\""), std::string::npos) << output;
  EXPECT_EQ(output.find(kKey), std::string::npos);
}

}  // namespace
