// cubepaint-buildconfig as a developer runs it: options, value sets, the app key kept out of
// every output, dry runs, and everything decided before anything is written: missing files,
// values with no place, paths that are not files, files it may not rewrite.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/unprivileged.h"
#include "tests/tools/project_fixture.h"

namespace {

namespace fs = toolstest::fs;
using toolstest::Project;
using toolstest::read_bytes;
using toolstest::Result;
using toolstest::write_bytes;

const std::string kOldKey = "5f0c1e2d3a4b5c6d7e8f9a0b";
// Holds the word SECRET, so tests that search the output for that word alone also catch a key
// printed in part.
const std::string kKey = "SECRET-KEY-7Qx42";

Result run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
  return toolstest::run_command(args, env);
}

// The project's two files as they are, to show that a refused run left both alone.
struct Snapshot {
  // Contents stay empty and inodes stay 0 for a path that is missing or can't be looked up, so two
  // snapshots of an absent file are equal.
  std::string manifest, settings;
  // Inodes are compared beside the bytes because replacing a file by a new one with the same text
  // would leave the bytes equal but change the inode.
  ino_t manifest_inode = 0, settings_inode = 0;
  explicit Snapshot(const Project& p) {
    struct stat st {};
    // lstat looks at the link itself, so a symbolic link replaced by a regular file shows up as a
    // change.
    if (::lstat(p.manifest().c_str(), &st) == 0) manifest_inode = st.st_ino;
    if (::lstat(p.settings().c_str(), &st) == 0) settings_inode = st.st_ino;
    // The error code form keeps is_regular_file from throwing on odd paths such as a link that
    // points to itself.
    std::error_code ec;
    // Reading is limited to regular files: opening a FIFO for reading would block with no writer
    // at the other end.
    if (fs::is_regular_file(p.manifest(), ec)) manifest = read_bytes(p.manifest());
    if (fs::is_regular_file(p.settings(), ec)) settings = read_bytes(p.settings());
  }
  // Compares both texts and both inodes, so a single EXPECT_EQ covers content and identity of the
  // two files.
  bool operator==(const Snapshot&) const = default;
};

TEST(BuildConfigCommand, WritesTheChosenValuesAndPrintsEachButTheKey) {
  // The ways to hand over the key: as a separate argument, after an equals sign, by the
  // environment, and by option and environment at once.
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
  } cases[] = {
      {{"--app-key", kKey}, {}},
      {{"--app-key=" + kKey}, {}},
      {{}, {{"CUBEPAINT_APP_KEY", kKey}}},
      {{"--app-key", kKey}, {{"CUBEPAINT_APP_KEY", "other-key-from-env"}}},  // the option wins
  };
  for (const Case& c : cases) {
    // A fresh project for each case, so that a key written by the case before can't satisfy the
    // checks of this one.
    Project p("lf");
    // Mixes the two spellings of an option, --package=VALUE and --product VALUE, in one run. The
    // product name holds a space, which must arrive as one value.
    std::vector<std::string> args = {"--project", p.dir.string(), "--package=com.acme.cubes", "--product",
                                     "Acme Cubes", "--company", "Acme", "--landscape"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = run(args, c.env);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string m = read_bytes(p.manifest()), s = read_bytes(p.settings());
    EXPECT_NE(m.find("android:name=\"UMENG_APPKEY\" android:value=\"" + kKey + "\""), std::string::npos);
    EXPECT_NE(m.find("android:name=\"Package_Name\" android:value=\"com.acme.cubes\""), std::string::npos);
    EXPECT_NE(m.find("android:screenOrientation=\"sensorLandscape\""), std::string::npos);
    // The newlines on both sides make this match a whole line, so a remainder of the old value
    // after the new one would fail.
    EXPECT_NE(s.find("\n  productName: Acme Cubes\n"), std::string::npos);
    EXPECT_NE(s.find("\n  companyName: Acme\n"), std::string::npos);
    EXPECT_NE(s.find("\n    Android: com.acme.cubes\n"), std::string::npos);
    EXPECT_NE(r.out.find("AndroidManifest.xml: Package_Name = com.acme.cubes\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("AndroidManifest.xml: UMENG_APPKEY = ***\n"), std::string::npos) << r.out;
    // No option here sets a version, so 1.0 is the command's own choice and must be reported like
    // the values given.
    EXPECT_NE(r.out.find("ProjectSettings.asset: bundleVersion = 1.0\n"), std::string::npos) << r.out;
    // Output and errors are joined so that one search covers both streams.
    EXPECT_EQ((r.out + r.err).find(kKey), std::string::npos);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(p.file_count(), 2u);  // no lock file or temporary file left in the project
  }
}

// With just an edition given, the package name comes from that edition and has to land in both
// files. Lacking a key is no failure: the run exits with 0 and warns.
TEST(BuildConfigCommand, EditionsPickTheirDefaultsAndAMissingKeyIsWarnedAbout) {
  Project p("lf");
  Result r = run({"--project", p.dir.string(), "--edition", "chinese"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string m = read_bytes(p.manifest());
  EXPECT_NE(m.find("android:name=\"Package_Name\" android:value=\"com.ttt.ttt\""), std::string::npos);
  EXPECT_NE(m.find("android:screenOrientation=\"portrait\""), std::string::npos);  // portrait by default
  EXPECT_NE(read_bytes(p.settings()).find("\n    Android: com.ttt.ttt\n"), std::string::npos);
  EXPECT_NE(r.err.find("warning: no app key given (--app-key or CUBEPAINT_APP_KEY)"), std::string::npos) << r.err;
}

TEST(BuildConfigCommand, DryRunPrintsAMaskedUnifiedDiffAndWritesNothing) {
  // The CRLF project also checks the line ends of the printed diff: the carriage returns of the
  // files must not reach the output.
  Project p("crlf");
  const std::string m = read_bytes(p.manifest()), s = read_bytes(p.settings());
  // The time stamp catches a file that was rewritten with the same bytes, which the comparison of
  // contents would miss.
  const auto stamp = fs::last_write_time(p.manifest());
  const size_t files = p.file_count();
  Result r = run({"--project", p.dir.string(), "--package", "com.acme.cubes", "--dry-run"},
                 {{"CUBEPAINT_APP_KEY", kKey}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_bytes(p.manifest()), m);
  EXPECT_EQ(read_bytes(p.settings()), s);
  EXPECT_EQ(fs::last_write_time(p.manifest()), stamp);
  EXPECT_EQ(p.file_count(), files);
  // Each part is looked up by itself, so their order in the output isn't checked. The key's line
  // appears as removed and added although both sides read *** after masking: the diff has to come
  // from the real values and be masked afterwards. The hunk header has 21 lines on both sides
  // because values are replaced line for line.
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
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  // Neither the new key nor the one in the file shows.
  EXPECT_EQ((r.out + r.err).find(kKey), std::string::npos);
  EXPECT_EQ((r.out + r.err).find(kOldKey), std::string::npos);
}

TEST(BuildConfigCommand, TheKeyIsHiddenInTheDiffOverSeveralLinesInCommentsAndEscaped) {
  Project p;
  // The old key stands here twice, once inside a comment and once on a different line from the
  // name that marks it as the key. Masking that looks at one line at a time, or at live elements
  // alone, would let one of them through.
  write_bytes(p.manifest(),
              "<application android:screenOrientation=\"portrait\">\n"
              "  <!-- <meta-data android:name=\"UMENG_APPKEY\" android:value=\"" + kOldKey + "\" /> -->\n"
              "  <meta-data\n"
              "      android:name=\"UMENG_APPKEY\"\n"
              "      android:value=\"" + kOldKey + "\" />\n"
              "  <meta-data android:name=\"Package_Name\" android:value=\"com.old.app\" />\n"
              "</application>\n");
  const std::string key = "SECRET&<KEY>";  // stands in the file as SECRET&amp;&lt;KEY&gt;
  Result r = run({"--project", p.dir.string(), "--dry-run", "--app-key", key});
  ASSERT_EQ(r.status, 0) << r.err;
  // The value line holds no name, yet must be masked on the removed and on the added side.
  EXPECT_NE(r.out.find("\n-      android:value=\"***\" />\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n+      android:value=\"***\" />\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("   <!-- <meta-data android:name=\"UMENG_APPKEY\" android:value=\"***\" /> -->\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ((r.out + r.err).find(kOldKey), std::string::npos) << r.out;
  // The first special character comes after SECRET, so this one search catches the key both as
  // typed and as escaped for XML.
  EXPECT_EQ((r.out + r.err).find("SECRET"), std::string::npos) << r.out;
}

TEST(BuildConfigCommand, MissingFilesAreSkippedUnlessAValueGivenHasNoOtherPlace) {
  Project empty;
  // A folder that doesn't exist gets a message of its own, different from that for a folder which
  // exists but holds neither file, as in the next run.
  Result none = run({"--project", (empty.dir / "mistyped").string()});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no Android project in"), std::string::npos) << none.err;
  EXPECT_EQ(none.out, "");
  Result nothing = run({"--project", empty.dir.string()});
  EXPECT_EQ(nothing.status, 1);
  EXPECT_NE(nothing.err.find("neither Assets/Plugins/Android/AndroidManifest.xml nor"), std::string::npos)
      << nothing.err;

  // Without the settings file the run still succeeds, since the manifest has a place for both the
  // key and the package name. The missing file is just a warning.
  Project half("lf");
  fs::remove(half.settings());
  Result one = run({"--project", half.dir.string(), "--app-key", kKey, "--package", "com.x"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_NE(one.err.find("warning: skipped ProjectSettings/ProjectSettings.asset: not found"), std::string::npos)
      << one.err;
  EXPECT_NE(read_bytes(half.manifest()).find(kKey), std::string::npos);

  // A product name asked for, and no settings file to take it: the manifest stays too.
  const Snapshot before(half);
  // The key K2 differs from the one written by the run above, so a manifest written before the
  // product name was found to have no place would show in the snapshot.
  Result homeless = run({"--project", half.dir.string(), "--app-key", "K2", "--product", "Cubes"});
  EXPECT_EQ(homeless.status, 1);
  EXPECT_NE(homeless.err.find("the value of --product has no place: ProjectSettings/ProjectSettings.asset is not in"),
            std::string::npos)
      << homeless.err;
  EXPECT_EQ(Snapshot(half), before);
}

TEST(BuildConfigCommand, AValueWithNoPlaceOrOneLeftBehindFailsTheRunAndWritesNothing) {
  const std::string pkg = R"(<meta-data android:name="Package_Name" android:value="com.old.app" />)";
  const std::string key = R"(<meta-data android:name="UMENG_APPKEY" android:value="oldkey" />)";
  const std::string orient = R"(<activity android:screenOrientation="sensorLandscape" />)";
  auto manifest = [](const std::string& body) { return "<manifest>\n<application>\n" + body + "\n</application>\n</manifest>\n"; };
  const std::string good_manifest = manifest(pkg + "\n" + key + "\n" + orient);
  const std::string ident = "  applicationIdentifier:\n    Android: com.old.app\n";
  auto settings = [](const std::string& body) {
    return "PlayerSettings:\n  companyName: Old Co\n  bundleVersion: 0.9\n" + body +
           "  AndroidBundleVersionCode: 12\n";
  };
  // The good manifest and the good settings let a case vary one file while the other stays valid,
  // so a failure can be put down to the part under test.
  const std::string good_settings = settings("  productName: Old\n" + ident);
  // Status 0 means the files were written and then_has applies; otherwise the files must be
  // untouched and then_has isn't looked at. An element without a value fails the run if it is the
  // sole place for the name, but is just a warning when a good one stands beside it. In both cases
  // the value "keepme" of the element after it must not be taken for its own.
  struct Case {
    const char* name;
    std::string manifest, settings;
    int status;
    std::vector<std::string> says;      // in the error output
    std::vector<std::string> then_has;  // in the files afterwards, when written
  } cases[] = {
      {"orientation in single quotes before another attribute",
       manifest(pkg + "\n" + key + "\n<activity android:screenOrientation='landscape' android:launchMode=\"singleTask\" />"),
       good_settings, 0, {}, {"android:screenOrientation='portrait' android:launchMode=\"singleTask\""}},
      {"a named element without a value, another element after it",
       manifest(R"(<meta-data android:name="Package_Name" /><meta-data android:name="Other" android:value="keepme" />)" +
                std::string("\n") + key + "\n" + orient),
       good_settings, 1,
       {"AndroidManifest.xml line 3: the element named 'Package_Name' is not closed or has no android:value",
        "no place for Package_Name in AndroidManifest.xml", "nothing written"},
       {}},
      {"the same beside a good one: written, with a warning",
       manifest(R"(<meta-data android:name="Package_Name" /><meta-data android:name="Other" android:value="keepme" />)" +
                std::string("\n") + pkg + "\n" + key + "\n" + orient),
       good_settings, 0, {"line 3: the element named 'Package_Name'"},
       {R"(<meta-data android:name="Other" android:value="keepme" />)",
        R"(<meta-data android:name="Package_Name" android:value="com.new.app" />)"}},
      {"name and value on their own lines",
       manifest(pkg + "\n<meta-data\n    android:name=\"UMENG_APPKEY\"\n    android:value=\"oldkey\"\n    />\n" + orient),
       good_settings, 0, {}, {"    android:name=\"UMENG_APPKEY\"\n    android:value=\"NEWKEY\"\n    />\n"}},
      {"only a commented-out element", manifest("<!-- " + pkg + " -->\n" + key + "\n" + orient), good_settings, 1,
       {"no place for Package_Name in AndroidManifest.xml"}, {}},
      {"no orientation anywhere", manifest(pkg + "\n" + key), good_settings, 1,
       {"no place for android:screenOrientation in AndroidManifest.xml"}, {}},
      {"Android entries under other keys and deeper stay", good_manifest,
       settings("  productName: Old\n" + ident + "  scriptingBackend:\n    Android: 1\n  m_X:\n    y:\n      Android: 1\n"),
       0, {}, {"    Android: com.new.app\n  scriptingBackend:\n    Android: 1\n  m_X:\n    y:\n      Android: 1\n"}},
      {"no identifier, only other keys' Android entries", good_manifest,
       settings("  productName: Old\n  scriptingBackend:\n    Android: 1\n  m_X:\n    y:\n      Android: 1\n"), 1,
       {"no place for Android in ProjectSettings.asset"}, {}},
      {"a product name over two lines", good_manifest, settings("  productName: Old\n    Game\n" + ident), 1,
       {"ProjectSettings.asset line 4: productName not set: its value goes on over the lines below it",
        "no place for productName in ProjectSettings.asset"},
       {}},
      {"a quoted product name with the separator in it", good_manifest,
       settings("  productName: 'Cubes: The Game'\n" + ident), 0, {}, {"\n  productName: New Game\n"}},
  };
  for (const Case& c : cases) {
    Project p;
    write_bytes(p.manifest(), c.manifest);
    write_bytes(p.settings(), c.settings);
    const Snapshot before(p);
    // The same values go in for each case. No orientation is given, so portrait is expected where
    // a case looks for it.
    Result r = run({"--project", p.dir.string(), "--package", "com.new.app", "--app-key", "NEWKEY", "--product",
                    "New Game", "--company", "New Co"});
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
    for (const std::string& s : c.says) EXPECT_NE(r.err.find(s), std::string::npos) << c.name << ": " << s << "\n" << r.err;
    // A refused run must leave both files alone, also the one that had a place for its values.
    if (c.status != 0) {
      EXPECT_EQ(Snapshot(p), before) << c.name;
      continue;
    }
    // The two files are searched as one text, so an expected piece may stand in either.
    const std::string both = read_bytes(p.manifest()) + read_bytes(p.settings());
    for (const std::string& s : c.then_has) EXPECT_NE(both.find(s), std::string::npos) << c.name << ": " << s << "\n" << both;
  }
}

TEST(BuildConfigCommand, APathThatIsNotAFileIsNamedAsWhatItIsAndNothingIsWritten) {
  struct Case {
    const char* name;
    bool manifest;  // which of the two paths is made odd
    // Called with the path after the original file is gone. The link loop is a link whose target
    // is its own name, which resolves in its own folder back to itself.
    std::function<void(const fs::path&)> make;
    std::string says;
  } cases[] = {
      {"folder", true, [](const fs::path& f) { fs::create_directories(f); }, "is a folder, not a file"},
      {"link loop", true, [](const fs::path& f) { fs::create_symlink(f.filename(), f); }, "is a symbolic link loop"},
      {"FIFO", true, [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "is a FIFO (named pipe), not a file"},
      {"link to nothing", true, [](const fs::path& f) { fs::create_symlink("gone.xml", f); },
       "is a symbolic link to a file that does not exist"},
      {"a file where a folder of its path should be", true,
       [](const fs::path& f) {
         // Removes the whole folder that held the manifest and puts a file of the same name there,
         // so the manifest's path runs through something that isn't a folder.
         fs::remove_all(f.parent_path());
         write_bytes(f.parent_path(), "x");
       },
       "a part of its path is a file, not a folder"},
      {"settings folder", false, [](const fs::path& f) { fs::create_directories(f); }, "is a folder, not a file"},
      {"settings FIFO", false, [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "is a FIFO"},
  };
  for (const Case& c : cases) {
    Project p("lf");
    const fs::path odd = c.manifest ? p.manifest() : p.settings();
    // The original has to go first: mkfifo, a new symbolic link and a new folder can't take a name
    // that is in use.
    fs::remove(odd);
    c.make(odd);
    // Taken after the path was made odd, so it records the odd state along with the untouched
    // other file.
    const Snapshot before(p);
    Result r = run({"--project", p.dir.string(), "--app-key", kKey});
    EXPECT_EQ(r.status, 1) << c.name;
    // Ends in a space so that path and reason join into one phrase, as in "AndroidManifest.xml is
    // a folder, not a file". This checks that the reason is given for the right file.
    const std::string shown = c.manifest ? "Assets/Plugins/Android/AndroidManifest.xml " : "ProjectSettings/ProjectSettings.asset ";
    EXPECT_NE(r.err.find(shown + c.says), std::string::npos) << c.name << "\n" << r.err;
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(p), before) << c.name;  // the other file neither rewritten nor replaced
  }
  // A link to a file is followed: the file is rewritten and the link stays.
  Project p("lf");
  const fs::path real = p.dir / "elsewhere.xml";
  // The real manifest moves out of its usual folder under another name, so the command can reach
  // it through the link alone.
  fs::rename(p.manifest(), real);
  fs::create_symlink(real, p.manifest());
  Result r = run({"--project", p.dir.string(), "--app-key", kKey});
  EXPECT_EQ(r.status, 0) << r.err;
  // Renaming a new file onto the link's own path would replace the link by a regular file; the
  // target has to be found first and rewritten where it is.
  EXPECT_TRUE(fs::is_symlink(p.manifest()));
  EXPECT_NE(read_bytes(real).find(kKey), std::string::npos);
}

// Runs the command as another user (root only): stderr and exit status. The build folder may lie
// under one only root may enter, so a copy of the program runs from a folder of its own.
Result run_as(uid_t uid, const std::vector<std::string>& args) {
  Result r;
  // mkdtemp writes the chosen name over the X characters, so this must be a writable array and not
  // a pointer to a literal. The same goes for err_path and mkstemp below.
  char bin_dir[] = "/tmp/cp_buildconfig_bin_XXXXXX";
  if (!::mkdtemp(bin_dir)) return {-1, "", "mkdtemp failed"};
  ::chmod(bin_dir, 0755);
  const std::string program = std::string(bin_dir) + "/cubepaint-buildconfig";
  fs::copy_file(CUBEPAINT_BINARY_DIR "/tools/cubepaint-buildconfig", program);
  char err_path[] = "/tmp/cp_buildconfig_err_XXXXXX";
  int err_fd = ::mkstemp(err_path);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(err_fd, 2);
    // The group changes first: once the user is no longer root, the process may not change its
    // group any more. Exit codes 99 here and 98 after a failed exec differ from the 1 that the
    // test expects, so a failed setup can't pass for a refusal.
    if (::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(99);
    // execv takes pointers to non-const characters but doesn't change the strings, which is why
    // the casts are fine. The list must end in a null pointer.
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(98);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status and is reported as -1, which matches no status a
  // test expects.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read by name after the child has ended, so reading starts at the beginning of the file and not
  // where the child's writing left the shared descriptor.
  r.err = read_bytes(err_path);
  ::close(err_fd);
  ::unlink(err_path);
  fs::remove_all(bin_dir);
  return r;
}

TEST(BuildConfigCommand, AFileItMayNotRewriteIsRefusedAndNothingIsWritten) {
  // By the mode bits, for root too.
  for (mode_t mode : {mode_t(0444), mode_t(0400), mode_t(0555)}) {
    // Either file being read-only must stop the run, and the writable one must stay as it is too.
    for (bool manifest : {true, false}) {
      Project p("lf");
      const fs::path file = manifest ? p.manifest() : p.settings();
      ASSERT_EQ(::chmod(file.c_str(), mode), 0);
      const Snapshot before(p);
      Result r = run({"--project", p.dir.string(), "--app-key", kKey});
      EXPECT_EQ(r.status, 1) << mode;
      char says[64];
      // Four octal digits with leading zeros, so mode 0444 gives " is read-only (mode 0444)".
      std::snprintf(says, sizeof says, " is read-only (mode %04o)", unsigned(mode));
      EXPECT_NE(r.err.find((manifest ? "AndroidManifest.xml" : "ProjectSettings.asset") + std::string(says)),
                std::string::npos)
          << r.err;
      EXPECT_EQ(Snapshot(p), before);
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0);
      // The mask 07777 drops the file type from st_mode and keeps the permission bits. Making the
      // file writable for the run and leaving it so would show here.
      EXPECT_EQ(st.st_mode & 07777, mode);
    }
  }
  // The mode checks above have run by now for any user. What follows has to switch users, which
  // takes root.
  if (::geteuid() != 0) GTEST_SKIP() << "the other-user case needs root";
  // Another user may write the files (mode 0666, folders 0777) but could not keep root as
  // their owner: refused, where a rename would have given the files away.
  Project p("lf");
  // Starts at the parent because the project's own folders are opened to others just below. A
  // closed folder further up would make the run fail for another reason than the one tested.
  if (std::string closed = testing_support::closed_to_others(p.dir.parent_path()); !closed.empty())
    GTEST_SKIP() << "'" << closed << "' is closed to other users, so the other-user case can't reach the project";
  // Replacing a file by rename needs write permission on its folder, not on the file, so the
  // folders are opened as well. That leaves ownership as the one obstacle.
  for (const fs::path& f : {p.dir, p.manifest().parent_path(), p.settings().parent_path()}) ::chmod(f.c_str(), 0777);
  ::chmod(p.manifest().parent_path().parent_path().c_str(), 0777);
  ::chmod(p.manifest().parent_path().parent_path().parent_path().c_str(), 0777);
  // With mode 0666 the read-only check can't be what refuses the run.
  for (const fs::path& f : {p.manifest(), p.settings()}) ::chmod(f.c_str(), 0666);
  const Snapshot before(p);
  Result r = run_as(65534, {"--project", p.dir.string(), "--app-key", kKey});
  EXPECT_EQ(r.status, 1) << r.err;
  // User 0 because the test, running as root here, created the files itself.
  EXPECT_NE(r.err.find("AndroidManifest.xml belongs to user 0, and a rewrite by another user would give it away"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Snapshot(p), before);
}

TEST(BuildConfigCommand, BadValuesAreRefusedNamingTheValueButNeverTheKey) {
  Project p("lf");
  // One project serves for all the cases, as none of them may write; a single comparison at the
  // end covers the lot.
  const Snapshot before(p);
  // Ordinary values are quoted in the message with unprintable bytes as \x codes, while a bad key
  // is named just by its option or variable. The byte count starts at 1: in "caf" followed by \xE9
  // the bad byte is number 4. The literal with U+2028 is split before the b because b is a hex
  // digit and would otherwise be read as part of the escape.
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string says;
  } cases[] = {
      {{"--edition", "deluxe"}, {}, "--edition needs standard or chinese"},
      {{"--package"}, {}, "--package needs a value"},
      {{"--package", "--landscape"}, {}, "--package needs a value"},
      {{"--landscape=yes"}, {}, "--landscape takes no value"},
      {{"--company", ""}, {}, "bad value for --company '': it is empty"},
      {{"--product", "Cubes\nDeluxe"}, {}, "bad value for --product 'Cubes\\x0ADeluxe': it holds a line break"},
      {{"--product", "Cubes\tDeluxe"}, {}, "bad value for --product 'Cubes\\x09Deluxe': it holds the control character U+0009"},
      {{"--package", "com.\x7f"}, {}, "bad value for --package 'com.\\x7F': it holds the control character U+007F"},
      {{"--product", "caf\xe9"}, {}, "bad value for --product 'caf\\xE9': it is not UTF-8 text (byte 4)"},
      {{"--product", "a\xe2\x80\xa8" "b"}, {}, "it holds a line break"},  // U+2028
      {{"--app-key", kKey + "\nX"}, {}, "bad value for --app-key: it holds a line break"},
      {{}, {{"CUBEPAINT_APP_KEY", kKey + "\x01"}}, "bad value in CUBEPAINT_APP_KEY: it holds the control character U+0001"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--project", p.dir.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = run(args, c.env);
    // Status 2 stands for a bad command line or value, apart from the 1 used when the project's
    // files can't take the values.
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(kKey), std::string::npos) << r.err;
  }
  EXPECT_EQ(Snapshot(p), before);
}

TEST(BuildConfigCommand, NoMessageRepeatsAnArgumentThatMayHoldTheKey) {
  Project p("lf");
  // Has settings but no manifest, so the key has no place to go in the runs at the end.
  Project no_manifest("lf");
  fs::remove(no_manifest.manifest());
  const std::string dir = p.dir.string();
  // Argument numbers in the messages count from 1, and --project and its folder take 1 and 2. A
  // case's first argument is therefore number 3, and the stray key after --app-key and its value
  // is number 5. The name before an equals sign may be shown, as in --app-kee, but what follows it
  // may not.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {{"--app-kee=" + kKey}, 2, "unknown option '--app-kee=...'"},
      {{"--appkey", kKey}, 2, "unknown option '--appkey'"},
      {{"--" + kKey}, 2, "unknown option, argument 3 (not shown: it may hold the app key"},
      {{"-" + kKey}, 2, "unknown option, argument 3 (not shown"},
      {{kKey}, 2, "unexpected argument 3 (not shown: it may hold the app key)"},
      {{"--app-key", kKey, kKey}, 2, "unexpected argument 5 (not shown"},
      {{"--edition", kKey}, 2, "--edition needs standard or chinese"},
      {{"--edition=" + kKey}, 2, "--edition needs standard or chinese"},
      {{"--landscape=" + kKey}, 2, "--landscape takes no value"},
      {{"--dry-run", "--app-key", kKey}, 0, "UMENG_APPKEY = ***"},
      {{"--app-key=" + kKey}, 0, "UMENG_APPKEY = ***"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--project", dir};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = run(args);
    EXPECT_EQ(r.status, c.status) << c.says << "\n" << r.err;
    // The expected text may be on either stream: refusals go to the errors, while the masked key
    // of the two successful cases is normal output.
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("SECRET"), std::string::npos) << r.out << r.err;
  }
  // The key with nowhere to go is named by its option or variable, never shown.
  for (const auto& [args, env, says] :
       {std::tuple{std::vector<std::string>{"--app-key", kKey}, std::map<std::string, std::string>{},
                   "the value of --app-key has no place"},
        std::tuple{std::vector<std::string>{}, std::map<std::string, std::string>{{"CUBEPAINT_APP_KEY", kKey}},
                   "the value of CUBEPAINT_APP_KEY has no place"}}) {
    // The same key is given once by option and once by environment, and the message has to name
    // the source that was used.
    std::vector<std::string> all = {"--project", no_manifest.dir.string()};
    all.insert(all.end(), args.begin(), args.end());
    Result r = run(all, env);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
    EXPECT_EQ((r.out + r.err).find("SECRET"), std::string::npos) << r.out << r.err;
  }
}

TEST(BuildConfigCommand, HelpDescribesTheCommand) {
  // Help works without a project or any other option and exits with 0.
  Result r = run({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* part : {"usage: cubepaint-buildconfig", "--project DIR", "--edition standard|chinese",
                           "--landscape", "--package NAME", "--product NAME", "--company NAME", "--app-key KEY",
                           "CUBEPAINT_APP_KEY", "--dry-run", "--option=VALUE", "a second run on the same project waits",
                           "read-only (by its mode bits, for root too)", "writes nothing and exits with 1"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

TEST(BuildConfigCommand, TheProgramIsBuiltAndRunsFromTheWorkingFolder) {
  Project p("lf");
  // Goes through a real shell and passes no --project, so the project must be found from the
  // working folder. The folder is quoted for the shell; the key needs no quotes, being letters,
  // digits and hyphens. Errors are merged into the output, so the search for the key below covers
  // both.
  const std::string cmd = "cd '" + p.dir.string() + "' && env CUBEPAINT_APP_KEY=" + kKey + " " CUBEPAINT_BINARY_DIR
                          "/tools/cubepaint-buildconfig --package com.from.cwd 2>&1";
  FILE* f = popen(cmd.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string output;
  char buf[4096];
  // Reads until the pipe closes, so the program can't block on a full pipe and its whole output is
  // there before pclose collects the status.
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) output.append(buf, n);
  int status = pclose(f);
  // WEXITSTATUS has a meaning only after a normal exit, so that is asserted first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(read_bytes(p.manifest()).find("android:value=\"com.from.cwd\""), std::string::npos) << output;
  EXPECT_EQ(output.find(kKey), std::string::npos);
}

}  // namespace
