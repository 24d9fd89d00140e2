// Files written whole: a temporary file beside the target replaces it by rename once complete,
// so a failed write leaves the old file; only a regular file (or nothing) is ever replaced.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "drive/output_file.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory for one test, emptied on entry and removed on exit. The process id keeps
// test processes running at once apart, but every Folder in one process gets the same path, so
// only one may be alive at a time.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("cp_replaced_" + std::to_string(::getpid()));
  Folder() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
  // Counts direct entries only, and a link counts as itself, so a leftover temporary file shows up
  // as one extra.
  size_t entries() const { return size_t(std::distance(fs::directory_iterator(path), fs::directory_iterator())); }
};

std::string read(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ReplacedFile, OnlyAbsentOrRegularFilesMayBeWritten) {
  Folder d;
  std::ofstream(d / "file") << "x";
  std::ofstream(d / "locked") << "x";
  fs::permissions(d / "locked", fs::perms(0444));
  fs::create_directory(d / "folder");
  // A plain open of a FIFO for writing waits for a reader, so the refusal has to come without such
  // an open or the test would hang.
  ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0644), 0);
  fs::create_symlink(d / "file", d / "to_file");
  fs::create_symlink(d / "folder", d / "to_folder");
  fs::create_symlink(d / "nothing", d / "to_nothing");
  const std::pair<std::string, std::string> cases[] = {
      {"absent", ""},
      {"file", ""},
      {"to_file", ""},
      {"locked", "is read-only"},
      {"folder", "is a folder, not a file"},
      {"fifo", "is a FIFO, not a file"},
      {"to_folder", "is a link to something that is a folder, not a file"},
      {"to_nothing", "is a link to nothing"},
  };
  for (const auto& [name, refusal] : cases) {
    EXPECT_EQ(drive::output_refusal(d / name), refusal) << name;
    // Never committed, so even the accepted names leave the folder as it was.
    drive::ReplacedFile f(d / name);
    EXPECT_EQ(f.error(), refusal) << name;
  }
  EXPECT_EQ(drive::output_refusal("/dev/null"), "is a device, not a file");
  // The file, the locked file, the folder, the FIFO and three links make 7; "absent" was never
  // created.
  EXPECT_EQ(d.entries(), 7u);  // no temporary file left behind
}

TEST(ReplacedFile, ACompleteFileReplacesTheOldOneKeepingItsPermissionsAndLinks) {
  Folder d;
  std::ofstream(d / "file") << "old";
  fs::permissions(d / "file", fs::perms(0640));
  fs::create_symlink(d / "file", d / "link");
  {
    drive::ReplacedFile f(d / "link");
    ASSERT_TRUE(f.ok()) << f.error();
    // A rename can't cross file systems, so the temporary file has to sit in the target's own
    // folder.
    EXPECT_EQ(fs::path(f.temp_path()).parent_path(), d.path);
    EXPECT_TRUE(f.write("new "));
    EXPECT_TRUE(f.write("bytes"));
    EXPECT_EQ(read(d / "file"), "old");  // nothing changes before the commit
    EXPECT_TRUE(f.commit()) << f.error();
  }
  EXPECT_EQ(read(d / "file"), "new bytes");
  // Renaming onto the link's own path would have turned it into a regular file; the link's target
  // must be replaced instead.
  EXPECT_TRUE(fs::is_symlink(d / "link"));
  EXPECT_EQ(fs::status(d / "file").permissions(), fs::perms(0640));
  EXPECT_EQ(drive::replace_file(d / "fresh", "made"), "");
  EXPECT_EQ(read(d / "fresh"), "made");
  EXPECT_EQ(d.entries(), 3u);
}

TEST(ReplacedFile, AFailedOrAbandonedWriteLeavesTheOldFile) {
  Folder d;
  std::ofstream(d / "file") << "old";
  { drive::ReplacedFile abandoned(d / "file"); abandoned.write("half"); }
  EXPECT_EQ(read(d / "file"), "old");
  EXPECT_EQ(d.entries(), 1u);

  // A full disk, as far as this process goes: writing past a few bytes fails.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit limit = old_limit;
  // Only the soft limit drops, because an unprivileged process can raise it again up to the
  // untouched hard limit. The 4096 bytes below then run past 16.
  limit.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::string error = drive::replace_file(d / "file", std::string(4096, 'x'));
  // Restored before any check, since the limit holds for every file the process writes, test
  // output included.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(error, "writing failed: File too large");
  EXPECT_EQ(read(d / "file"), "old");
  EXPECT_EQ(d.entries(), 1u);

  drive::ReplacedFile failed(d / "file");
  failed.write("new");
  failed.fail("the text could not be had");
  // The write before it raised no complaint here, so it is fail() that must block the commit, and
  // its message must survive.
  EXPECT_FALSE(failed.commit());
  EXPECT_EQ(failed.error(), "the text could not be had");
  EXPECT_EQ(read(d / "file"), "old");
}

}  // namespace
