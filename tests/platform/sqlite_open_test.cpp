// open_settings: where the database lives, damaged files moved aside, and the in-memory fallback.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/testing/memory_settings.h"
#include "platform/sqlite/open_settings.h"
#include "platform/sqlite/sqlite_settings.h"
#include "tests/platform/sqlite_damage.h"
#include "tests/platform/temp_folder.h"
#include "tests/support/unprivileged.h"

namespace platform {
namespace {
namespace fs = std::filesystem;
using testing_support::TempFolder;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied into a string because setenv may invalidate the pointer getenv
  // returned. A nullopt removes the variable, while an empty string sets it to "". Only the
  // pointer to the name is kept, so the name must outlive the object.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable wasn't set, so that the destructor removes it again instead of leaving
  // it as "".
  std::optional<std::string> old_;
};

// Returns full paths in the iterator's order, which is unspecified: a caller expecting several
// files has to sort them or their contents. rfind from position 0 matches the prefix at the start
// of the name only.
std::vector<std::string> files_starting(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
  return out;
}

// A relative data dir is used as given, but a relative or empty XDG_DATA_HOME is passed over in
// favour of HOME. With none of the three there is no folder at all.
TEST(OpenSettings, FolderIsDataDirThenXdgDataHomeThenHome) {
  struct Case {
    std::string data_dir;
    std::optional<std::string> xdg, home;
    std::optional<std::string> folder;
  } cases[] = {
      {"/given", "/xdg", "/home/u", "/given"},
      {"relative/dir", std::nullopt, "/home/u", "relative/dir"},
      {"", "/xdg", "/home/u", "/xdg/cubepaint"},
      {"", "not/absolute", "/home/u", "/home/u/.local/share/cubepaint"},
      {"", "", "/home/u", "/home/u/.local/share/cubepaint"},
      {"", std::nullopt, "/home/u", "/home/u/.local/share/cubepaint"},
      {"", std::nullopt, std::nullopt, std::nullopt},
  };
  for (auto& c : cases) {
    // Both variables go back to their former values at the end of each round, so no row sees the
    // settings of the one before.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(settings_folder(c.data_dir), c.folder) << c.data_dir << " " << c.xdg.value_or("-");
  }
}

TEST(OpenSettings, CreatesTheFolderWithParentsAndKeepsValues) {
  TempFolder dir;
  engine::Log log;
  ScopedEnv xdg("XDG_DATA_HOME", dir / "a/b");
  {
    // The inner scope destroys the store before the file is checked and opened again, so the 6
    // read below comes from a new store.
    auto store = open_settings("", log);
    ASSERT_NE(dynamic_cast<SqliteSettings*>(store.get()), nullptr) << log.lines().back();
    store->set("level", 6);
  }
  EXPECT_TRUE(fs::is_regular_file(dir / "a/b/cubepaint/settings.db"));
  EXPECT_EQ(open_settings("", log)->get("level"), 6);
  EXPECT_TRUE(log.lines().empty());
}

// A real settings database with enough rows for several pages, cut after its second page.
std::string truncated_database(const TempFolder& dir) {
  std::string path = dir / "whole.db";
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                         " INSERT INTO settings SELECT 'key number ' || i, i FROM n;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  std::string bytes = testing_support::read_file(path);
  // Makes sure the cut really loses pages: the file has more than four of 4096 bytes and only two
  // are kept.
  EXPECT_GT(bytes.size(), 4u * 4096);
  // The file header is in the first page and survives, so this is still recognisable as a
  // database, unlike the plain garbage used beside it.
  return bytes.substr(0, 2 * 4096);
}

TEST(OpenSettings, DamagedDatabasesAreMovedAsideLoggedAndReplaced) {
  TempFolder scratch;
  std::string garbage;
  for (int i = 0; i < 300; ++i) garbage += "these are not the bytes of a database ";
  const std::string truncated = truncated_database(scratch);
  // Pointers keep the list from copying the strings. Each kind of damage gets a folder and a log
  // of its own, so the counts of one below hold for both.
  for (const std::string* bytes : std::initializer_list<const std::string*>{&garbage, &truncated}) {
    TempFolder dir;
    engine::Log log;
    std::string db = dir / "settings.db";
    testing_support::write_file(db, *bytes);

    auto store = open_settings(dir.path(), log);
    ASSERT_NE(dynamic_cast<SqliteSettings*>(store.get()), nullptr) << log.lines().back();
    store->set("coin", 3);
    EXPECT_EQ(store->get("coin"), 3);

    auto moved = files_starting(dir.path(), "settings.db.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(testing_support::read_file(moved[0]), *bytes);  // nothing of it is lost
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("'" + db + "' is damaged"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("moved it to '" + moved[0] + "'"), std::string::npos) << log.lines()[0];
  }
}

// A damaged index passes quick_check and then fails every read and write of its keys: the full
// check finds it at open, and the rows, read from the table, move into the new database.
TEST(OpenSettings, DamageOnlyAFullCheckFindsIsCaughtAtOpenAndTheValuesKept) {
  TempFolder dir;
  engine::Log log;
  std::string db = dir / "settings.db";
  // Two filler rows come first, so coin is row 3 and the table holds five rows; both numbers
  // appear in the log line checked below.
  testing_support::make_settings_db(db, {{"coin", 40}, {"level", 3}, {"firsttime", 0}});
  // The index entry for coin now says row 103 instead of 3, while the table still holds 40 for it.
  testing_support::misdirect_index_entry(db, "coin");
  // Read after the damage and before the open, to prove that the file moved aside is unchanged
  // byte for byte.
  const std::string damaged = testing_support::read_file(db);

  auto store = open_settings(dir.path(), log);
  ASSERT_NE(dynamic_cast<SqliteSettings*>(store.get()), nullptr) << log.lines().back();
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("is damaged (integrity_check: row 3 missing from index"), std::string::npos)
      << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("started a new one with the 5 values that could still be read"), std::string::npos)
      << log.lines()[0];
  auto moved = files_starting(dir.path(), "settings.db.corrupt-");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(testing_support::read_file(moved[0]), damaged);
  EXPECT_EQ(store->get("coin"), 40);
  EXPECT_EQ(store->get("level"), 3);
  EXPECT_TRUE(store->has("firsttime"));
  // Writing coin goes through the key's index entry, so this shows that the new database did not
  // inherit the bad one.
  store->set("coin", 41);
  EXPECT_EQ(store->get("coin"), 41);
  EXPECT_EQ(log.lines().size(), 1u);
}

// One page of the table in the middle is lost: the rows on either side of it are still read.
TEST(OpenSettings, RowsOnBothSidesOfADamagedPageAreKept) {
  TempFolder dir;
  engine::Log log;
  std::string db = dir / "settings.db";
  testing_support::run_sql(db,
                           "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                           " INSERT INTO settings SELECT 'key number ' || i, i FROM n;");
  std::string bytes = testing_support::read_file(db);
  // The table leaf (page type 13) that holds row 1000.
  size_t leaf = std::string::npos;
  // Starts at the second page, as the first holds the file header and the schema. The type check
  // matters because the index pages contain the key text too, and damage there would leave the
  // table's rows intact.
  for (size_t page = 4096; page + 4096 <= bytes.size() && leaf == std::string::npos; page += 4096)
    if (bytes[page] == 13 && bytes.substr(page, 4096).find("key number 1000") != std::string::npos) leaf = page;
  ASSERT_NE(leaf, std::string::npos);
  // Overwrites the page type along with the rows, so SQLite can no longer read the page as part of
  // the table.
  std::fill(bytes.begin() + long(leaf), bytes.begin() + long(leaf) + 4096, '\xee');
  testing_support::write_file(db, bytes);

  auto store = open_settings(dir.path(), log);
  ASSERT_NE(dynamic_cast<SqliteSettings*>(store.get()), nullptr) << log.lines().back();
  EXPECT_EQ(store->get("key number 1"), 1);
  // Row 2000 lies beyond the lost page: a rescue that stopped at the first read error would keep
  // row 1 but not this one.
  EXPECT_EQ(store->get("key number 2000"), 2000);
  EXPECT_FALSE(store->has("key number 1000"));
}

TEST(OpenSettings, EachDamagedFileGetsItsOwnName) {
  TempFolder dir;
  engine::Log log;
  // Each round overwrites the database that the round before created. The store is a temporary,
  // destroyed at the end of its statement, so it no longer has the file open when the next round
  // writes.
  for (int round = 0; round < 3; ++round) {
    testing_support::write_file(dir / "settings.db", "garbage " + std::to_string(round) + std::string(600, '#'));
    testing_support::write_file(dir / "settings.db-wal", "wal " + std::to_string(round));
    EXPECT_NE(dynamic_cast<SqliteSettings*>(open_settings(dir.path(), log).get()), nullptr);
  }
  auto moved = files_starting(dir.path(), "settings.db.corrupt-");
  std::vector<std::string> contents;
  for (auto& m : moved) contents.push_back(testing_support::read_file(m));
  // Sorting puts the three "garbage" texts at 0 to 2 and the three "wal" texts at 3 to 5, each in
  // round order, which the indexes below depend on.
  std::sort(contents.begin(), contents.end());
  // Three databases and their three WAL files, each kept under a name of its own.
  ASSERT_EQ(contents.size(), 6u);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(contents[round], "garbage " + std::to_string(round) + std::string(600, '#'));
    EXPECT_EQ(contents[3 + round], "wal " + std::to_string(round));
  }
}

TEST(OpenSettings, UnusableLocationsFallBackToMemoryWithALogLine) {
  struct Case {
    const char* what;
    // A function rather than a fixed path, because each case builds its obstacle inside a
    // temporary folder that exists only once the loop reaches it.
    std::function<std::string(const TempFolder&)> prepare;  // returns the data dir
    bool needs_non_root;
  } cases[] = {
      {"folder under a regular file",
       [](const TempFolder& d) {
         testing_support::write_file(d / "file", "x");
         return d / "file/sub";
       },
       false},
      {"settings.db is a folder",
       [](const TempFolder& d) {
         fs::create_directories(d / "settings.db");
         return d.path();
       },
       false},
      {"read-only folder",
       [](const TempFolder& d) {
         fs::create_directories(d / "ro");
         // Mode 0500 lets the owner list and enter the folder but not create files in it, so no
         // database can be made there.
         chmod((d / "ro").c_str(), 0500);
         return d / "ro";
       },
       true},
  };
  for (auto& c : cases) {
    if (c.needs_non_root && geteuid() == 0) continue;  // root writes through chmod
    TempFolder dir;
    engine::Log log;
    auto store = open_settings(c.prepare(dir), log);
    ASSERT_NE(dynamic_cast<engine::MemorySettings*>(store.get()), nullptr) << c.what;
    EXPECT_TRUE(log.contains("progress is kept in memory for this run only")) << c.what;
    // The fallback still has to work as a store for the rest of the run, not just be returned.
    store->set("level", 2);
    EXPECT_EQ(store->get("level"), 2) << c.what;
  }
}

// Runs `body` as a user without root's right to write through file modes: in a child process
// as "nobody" when the test runs as root (CI does), which owns `folder` for it. The test fails
// when the body does.
void as_unprivileged(const std::string& folder, const std::function<void()>& body) {
  if (geteuid() != 0) return body();
  constexpr uid_t kNobody = testing_support::kNobody;
  // Only the folder is given to "nobody"; the folders above it must let it through.
  if (std::string closed = testing_support::closed_to_others(fs::path(folder).parent_path()); !closed.empty())
    GTEST_SKIP() << "'" << closed << "' is closed to other users, so the part that runs as nobody can't reach its files";
  for (auto& e : fs::recursive_directory_iterator(folder)) ASSERT_EQ(lchown(e.path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
    // A process that changed its user may no longer read its own /proc entries, which the leak
    // checker needs when a failed assertion ends the child.
    prctl(PR_SET_DUMPABLE, 1);
    body();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged part failed (status " << status << ")";
}

// A database this process may not write still shows the stored progress; what changes in the
// run stays in memory, and the file is left as it was.
TEST(OpenSettings, AReadOnlyDatabaseShowsItsProgressAndKeepsNothingNew) {
  struct Case {
    const char* what;
    mode_t file_mode, folder_mode;
  } cases[] = {
      {"read-only file", 0444, 0755},
      {"read-only folder", 0644, 0555},
      {"both read-only", 0444, 0555},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const std::string data = dir / "data";
    fs::create_directories(data);
    as_unprivileged(dir.path(), [&] {
      engine::Painting painting = engine::Painting::blank(3, 2);
      painting.set(2, 1, true);
      {
        engine::Log log;
        Stores stores = open_stores(data, log);
        stores.settings->set("level", 7);
        stores.settings->set("coin", 120);
        stores.paintings->save("pic", painting);
      }
      const std::string db = data + "/settings.db";
      ASSERT_TRUE(fs::exists(db));
      const std::string before = testing_support::read_file(db);
      ASSERT_EQ(chmod(db.c_str(), c.file_mode), 0);
      ASSERT_EQ(chmod(data.c_str(), c.folder_mode), 0);
      engine::Log log;
      Stores stores = open_stores(data, log);
      auto& store = stores.settings;
      EXPECT_EQ(stores.paintings->load("pic"), painting) << "the paintings show too";
      EXPECT_EQ(store->get("level"), 7);
      EXPECT_EQ(store->get("coin"), 120);
      EXPECT_TRUE(log.contains("settings: '" + db + "' can't be written (")) << log.lines().back();
      EXPECT_TRUE(log.contains("showing the progress stored in it, but nothing new will be kept after this run"));
      EXPECT_FALSE(log.contains("kept in memory"));
      store->set("coin", 130);  // for this run
      EXPECT_EQ(store->get("coin"), 130);
      stores = {};
      EXPECT_EQ(testing_support::read_file(db), before);
      chmod(data.c_str(), 0755);
    });
  }
}

}  // namespace
}  // namespace platform
