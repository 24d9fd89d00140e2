// The real program and the files it is asked to write: the text export and the scene dump
// replace a file only by a complete new one and never touch what is not a regular file; text
// that is not valid UTF-8 reaches a dump as U+FFFD instead of stopping the run; and every output
// that can't be written is said once and makes the exit status non-zero.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "full_disk.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using apptest::Program;

constexpr const char* kRowStart = "\xEF\xBB\xBF{\"1.0\",\"\",\"";

// Files in `dir` whose names start with a dot: the temporary files a write leaves behind.
int hidden_files(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().front() == '.';
  return n;
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(OutputFiles, ExportTextsLeavesWhatIsNotARegularFileAlone) {
  Program p("export_kinds");
  if (!p.built()) GTEST_SKIP() << "cubepaint not built";
  const fs::path data = p.dir / "data";
  const fs::path folder = p.dir / "folder", fifo = p.dir / "fifo", to_fifo = p.dir / "to_fifo",
                 nowhere = p.dir / "nowhere";
  fs::create_directory(folder);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_symlink(fifo, to_fifo);
  fs::create_symlink(p.dir / "missing", nowhere);
  struct Case {
    fs::path path;
    std::string says;
    fs::file_type still;  // what stands there afterwards, not following links
  };
  std::vector<Case> cases = {
      {folder, "is a folder, not a file", fs::file_type::directory},
      {fifo, "is a FIFO, not a file", fs::file_type::fifo},
      {to_fifo, "is a link to something that is a FIFO, not a file", fs::file_type::symlink},
      {nowhere, "is a link to nothing", fs::file_type::symlink},
  };
  const fs::path device = p.dir / "device";
  if (::geteuid() == 0 && ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    cases.push_back({device, "is a device, not a file", fs::file_type::character});
  else
    std::printf("[ SKIPPED  ] the device-node case: making one needs root\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(p.run("--export-texts " + c.path.string() + " --data-dir " + data.string()), 1);
    EXPECT_EQ(p.err(), "cubepaint: --export-texts: '" + c.path.string() + "' " + c.says + ": nothing written\n");
    EXPECT_EQ(p.out(), "");
    EXPECT_EQ(fs::symlink_status(c.path).type(), c.still);
  }
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_FALSE(fs::exists(p.dir / "missing"));
  EXPECT_EQ(hidden_files(p.dir), 0);
}

TEST(OutputFiles, ExportTextsThroughALinkReplacesTheFileAndKeepsTheLink) {
  Program p("export_link");
  if (!p.built()) GTEST_SKIP() << "cubepaint not built";
  const fs::path file = p.dir / "texts.txt", link = p.dir / "link.txt";
  std::ofstream(file) << "old\n";
  fs::permissions(file, fs::perms(0640));
  fs::create_symlink(file, link);
  ASSERT_EQ(p.run("--export-texts " + link.string() + " --data-dir " + (p.dir / "data").string()), 0) << p.err();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Program::read(file).rfind(kRowStart, 0), 0u);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));  // the old file's permissions
  EXPECT_EQ(hidden_files(p.dir), 0);
}

// A full disk, made two ways: a file-size limit (any user), and a tiny tmpfs filled up (root).
TEST(OutputFiles, ExportTextsOnAFullDiskKeepsTheOldFile) {
  Program p("export_full");
  if (!p.built()) GTEST_SKIP() << "cubepaint not built";
  const std::string data = " --data-dir " + (p.dir / "data").string();
  // Writing past the limit fails (EFBIG) once the signal it raises is ignored.
  const fs::path limited = p.dir / "limited.txt";
  std::ofstream(limited) << "old\n";
  EXPECT_EQ(p.run("--export-texts " + limited.string() + data, "trap '' XFSZ; ulimit -f 2;"), 1);
  EXPECT_NE(p.err().find("cubepaint: --export-texts: '" + limited.string() + "' not written: "), std::string::npos) << p.err();
  EXPECT_NE(p.err().find("File too large (an old file there is kept)"), std::string::npos) << p.err();
  EXPECT_EQ(p.out(), "");
  EXPECT_EQ(Program::read(limited), "old\n");
  EXPECT_EQ(hidden_files(p.dir), 0);

  const fs::path disk = p.dir / "disk";
  fs::create_directory(disk);
  if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0) {
    GTEST_SKIP() << "the tmpfs case: mounting one needs root";
  }
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  const fs::path old = disk / "languageconfig.txt";
  std::ofstream(old) << "old\n";
  {
    std::ofstream filler(disk / "filler", std::ios::binary);
    std::string block(4096, 'x');
    for (int i = 0; i < 16 && filler; ++i) filler.write(block.data(), long(block.size())) && filler.flush();
  }
  EXPECT_EQ(p.run("--export-texts " + old.string() + data), 1);
  EXPECT_NE(p.err().find("No space left on device (an old file there is kept)"), std::string::npos) << p.err();
  EXPECT_EQ(Program::read(old), "old\n");
  EXPECT_EQ(hidden_files(disk), 0);
}

// A self-ad caption and a level file name that are not UTF-8 end in the dump as U+FFFD, both in
// a dump the script asks for and in the one written at exit.
TEST(OutputFiles, TextThatIsNotUtf8ReachesTheDumpAsReplacementCharacters) {
  Program p("dump_utf8");
  if (!p.built()) GTEST_SKIP() << "cubepaint not built";
  const fs::path levels = p.dir / "levels";
  fs::create_directory(levels);
  fs::path first;
  for (const auto& e : fs::directory_iterator("assets/levels"))
    if (first.empty() || e.path() < first) first = e.path();
  ASSERT_FALSE(first.empty());
  fs::copy_file(first, levels / "caf\xe9.png");
  const fs::path script = p.dir / "script.txt", in_run = p.dir / "F", at_exit = p.dir / "G";
  std::ofstream(script) << "1 host onRetrurnBtnStr clickBnText,Pl\xff\xfe" "ay;logo,x.png;\n"
                        << "3 dump " << in_run.string() << "\n";
  ASSERT_EQ(p.run("--headless --simulate 4 --script " + script.string() + " --levels " + levels.string() +
                  " --dump " + at_exit.string() + " --data-dir " + (p.dir / "data").string()),
            0)
      << p.err();
  for (const fs::path& f : {in_run, at_exit}) {
    SCOPED_TRACE(f.string());
    nlohmann::json dump = nlohmann::json::parse(Program::read(f));  // throws on bad UTF-8 too
    bool caption = false, thumbnail = false;
    for (const auto& o : dump["objects"]) {
      caption |= o.value("text", "") == "Pl\xef\xbf\xbd\xef\xbf\xbd" "ay";
      thumbnail |= o.value("sprite", "") == "caf\xef\xbf\xbd";
    }
    EXPECT_TRUE(caption);
    EXPECT_TRUE(thumbnail);
  }
  EXPECT_EQ(hidden_files(p.dir), 0);
}

TEST(OutputFiles, ADumpNeverReplacesWhatIsNotARegularFile) {
  Program p("dump_kinds");
  if (!p.built()) GTEST_SKIP() << "cubepaint not built";
  const fs::path folder = p.dir / "folder";
  fs::create_directory(folder);
  EXPECT_EQ(p.run("--headless --simulate 0.1 --dump " + folder.string() + " --data-dir " + (p.dir / "data").string()), 1);
  EXPECT_NE(p.err().find("scene dump '" + folder.string() + "' not written: it is a folder, not a file"), std::string::npos)
      << p.err();
  EXPECT_TRUE(fs::is_directory(folder));
}

// Screenshots replace their files whole too: a folder or a read-only file is refused, said and
// left as it was.
TEST(OutputFiles, AScreenshotNeverReplacesAFolderOrAReadOnlyFile) {
  Program p("shot_kinds");
  if (!p.built()) GTEST_SKIP() << "cubepaint not built";
  const fs::path folder = p.dir / "folder", kept = p.dir / "kept.png";
  fs::create_directory(folder);
  std::ofstream(kept) << "not to be touched";
  fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const struct {
    fs::path at;
    std::string says;
  } cases[] = {{folder, "it is a folder, not a file"}, {kept, "it is read-only"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.string());
    int status = p.run("--headless --simulate 0.1 --screenshot " + c.at.string() + " --data-dir " + (p.dir / "data").string());
    if (p.err().find("rendering is off") != std::string::npos) GTEST_SKIP() << "no GL here";
    EXPECT_EQ(status, 1) << p.err();
    EXPECT_EQ(occurrences(p.err(), "screenshot '" + c.at.string() + "' not written: " + c.says), 1u) << p.err();
  }
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Program::read(kept), "not to be touched");
  EXPECT_EQ(hidden_files(p.dir), 0) << "no temporary file left behind";
}

// Each output on a full disk (a /dev/full device) or in a folder that does not exist: said once,
// and the exit status is 1 (or 2 when the file can't even be opened, before anything runs).
TEST(OutputFiles, AnOutputThatCantBeWrittenIsSaidOnceAndTheExitStatusSaysSo) {
  Program p("unwritable");
  if (!p.built()) GTEST_SKIP() << "cubepaint not built";
  const std::string missing = (p.dir / "no" / "such").string(), full = apptest::full_disk(p.dir);
  const fs::path script = p.dir / "script.txt";
  std::ofstream(script) << "0.5 dump " << full << "\n0.5 screenshot " << full << "\n";
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"--simulate 0.5 --dump " + full, 1, "scene dump '" + full + "' not written: it is a device, not a file"},
      {"--simulate 0.5 --dump " + missing, 1, "scene dump '" + missing + "' not written: it can't make a temporary file"},
      {"--simulate 0.5 --screenshot " + full, 1, "screenshot '" + full + "' not written"},
      {"--simulate 0.5 --screenshot " + missing, 1, "screenshot '" + missing + "' not written"},
      {"--simulate 0.5 --log " + full, 1, "the mirror file '" + full + "' can't be written (No space left on device)"},
      {"--simulate 0.5 --log " + missing, 2, "--log '" + missing + "' can't be written (No such file or directory)"},
      {"--simulate 0.5 --host-log " + full, 1, "host log '" + full + "' can't be written (No space left on device)"},
      {"--simulate 0.5 --host-log " + missing, 2, "--host-log '" + missing + "' can't be written (No such file or directory)"},
      {"--frames 5 --frame-log " + full, 1, "frame log '" + full + "' can't be written (No space left on device)"},
      {"--frames 5 --frame-log " + missing, 2, "--frame-log '" + missing + "' can't be written (No such file or directory)"},
      {"--simulate 0.5 --record-script " + full, 1, "script '" + full + "' not recorded: No space left on device"},
      {"--simulate 0.5 --record-script " + missing, 1, "script '" + missing + "' not recorded: No such file or directory"},
      {"--simulate 1 --script " + script.string(), 1, "scene dump '" + full + "' not written"},
      {"--simulate 1 --script " + script.string(), 1, "screenshot '" + full + "' not written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    int status = p.run("--headless " + c.args + " --data-dir " + (p.dir / "data").string());
    if (c.says.find("screenshot") != std::string::npos && p.err().find("rendering is off") != std::string::npos) {
      std::printf("[ SKIPPED  ] %s: no GL here\n", c.args.c_str());
      continue;
    }
    EXPECT_EQ(status, c.status) << p.err();
    EXPECT_EQ(occurrences(p.err(), c.says), 1u) << p.err();
  }
}

}  // namespace
