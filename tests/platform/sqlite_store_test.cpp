// SqliteSettings: values, keys and errors of one database file.
#include <gtest/gtest.h>
#include <sqlite3.h>


#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/sqlite/sqlite_settings.h"
#include "tests/platform/sqlite_damage.h"
#include "tests/platform/temp_folder.h"

namespace platform {
namespace {

struct Entry {
  std::string key;
  int32_t value;
};

// Keys differing only in case, extremes, text that would be SQL if it were pasted in, non-ASCII.
const std::vector<Entry> kEntries = {
    {"level", 3},
    {"Level", -7},
    {"min", INT32_MIN},
    {"max", INT32_MAX},
    {"zero", 0},
    {"", 11},
    {"x'); DROP TABLE settings; --", 5},
    {"关卡", 42},
    {std::string("nul\0inside", 10), 8},
};

std::unique_ptr<SqliteSettings> open_at(const std::string& path, engine::Log& log) {
  auto opened = SqliteSettings::open(path, log);
  EXPECT_TRUE(opened.store) << opened.error;
  return std::move(opened.store);
}

using testing_support::run_sql;

TEST(SqliteSettings, ValuesSurviveCloseAndReopen) {
  testing_support::TempFolder dir;
  engine::Log log;
  std::string path = dir / "settings.db";
  {
    auto store = open_at(path, log);
    for (auto& e : kEntries) store->set(e.key, e.value ^ 1);
    for (auto& e : kEntries) store->set(e.key, e.value);  // overwrite wins
  }
  auto store = open_at(path, log);
  for (auto& e : kEntries) {
    EXPECT_TRUE(store->has(e.key)) << e.key;
    EXPECT_EQ(store->get(e.key, 99), e.value) << e.key;
  }
  EXPECT_FALSE(store->has("LEVEL"));
  EXPECT_EQ(store->get("LEVEL", 99), 99);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST(SqliteSettings, RemovedKeysStayRemovedAndOthersStay) {
  testing_support::TempFolder dir;
  engine::Log log;
  std::string path = dir / "settings.db";
  {
    auto store = open_at(path, log);
    store->set("level", 4);
    store->set("Level", 5);
    store->remove("level");
    store->remove("never-set");  // harmless
    EXPECT_FALSE(store->has("level"));
    EXPECT_EQ(store->get("level", -1), -1);
  }
  auto store = open_at(path, log);
  EXPECT_FALSE(store->has("level"));
  EXPECT_EQ(store->get("Level"), 5);
  EXPECT_TRUE(log.lines().empty());
}

TEST(SqliteSettings, SqlErrorsAreLoggedAndAnsweredWithTheFallback) {
  testing_support::TempFolder dir;
  engine::Log log;
  std::string path = dir / "settings.db";
  auto store = open_at(path, log);
  store->set("coin", 10);
  run_sql(path, "DROP TABLE settings");

  store->set("coin", 20);
  EXPECT_TRUE(log.contains("settings: could not set 'coin'")) << (log.lines().empty() ? "" : log.lines().back());
  EXPECT_EQ(store->get("coin", 7), 7);
  EXPECT_FALSE(store->has("coin"));
  store->remove("coin");
  EXPECT_TRUE(log.contains("could not remove 'coin'"));
  EXPECT_TRUE(log.contains("could not read 'coin'"));
}

TEST(SqliteSettings, ValuesThatAreNotInt32AreLoggedAndAnsweredWithTheFallback) {
  testing_support::TempFolder dir;
  engine::Log log;
  std::string path = dir / "settings.db";
  auto store = open_at(path, log);
  run_sql(path, "INSERT INTO settings VALUES('text', 'abc'), ('big', 4294967296), ('real', 1.5)");
  for (const char* key : {"text", "big", "real"}) {
    EXPECT_EQ(store->get(key, 3), 3) << key;
    EXPECT_TRUE(log.contains(std::string("the value of '") + key + "'")) << key;
  }
  store->set("big", 1);  // a bad value can be replaced
  EXPECT_EQ(store->get("big", 3), 1);
}

TEST(SqliteSettings, ATableOfTheSameNameWithOtherColumnsIsNotUsed) {
  testing_support::TempFolder dir;
  engine::Log log;
  std::string path = dir / "settings.db";
  run_sql(path, "CREATE TABLE settings(name TEXT, data BLOB)");
  auto opened = SqliteSettings::open(path, log);
  EXPECT_FALSE(opened.store);
  EXPECT_EQ(opened.failure, SqliteSettings::Failure::corrupt);
  EXPECT_NE(opened.error.find("no such column"), std::string::npos) << opened.error;
}

std::vector<std::string> moved_aside(const std::string& folder) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind("settings.db.corrupt-", 0) == 0) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Damage that shows only after the store was opened (here, an index entry misdirected behind
// its back) is met by a read or a write: the file and its WAL go aside, a new database takes
// the readable values, and the call goes on there.
TEST(SqliteSettings, DamageMetWhileInUseIsMovedAsideAndTheValuesKept) {
  for (bool by_write : {true, false}) {
    SCOPED_TRACE(by_write ? "met by a write" : "met by a read");
    testing_support::TempFolder dir;
    engine::Log log;
    std::string path = dir / "settings.db";
    testing_support::make_settings_db(path, {{"coin", 40}, {"level", 3}});
    auto store = open_at(path, log);
    store->set("gooditme", 5);
    // Another program moves the WAL into the file; then the damage.
    run_sql(path, "PRAGMA wal_checkpoint(TRUNCATE)");
    testing_support::misdirect_index_entry(path, "coin");

    if (by_write) {
      store->set("coin", 99);
    } else {
      EXPECT_EQ(store->get("coin"), 40);
    }
    ASSERT_EQ(log.lines().size(), 1u) << log.lines().back();
    EXPECT_NE(log.lines()[0].find("'" + path + "' was found damaged while in use (database disk image is malformed)"),
              std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("started a new one with the 5 values that could still be read"), std::string::npos)
        << log.lines()[0];
    auto moved = moved_aside(dir.path());
    ASSERT_FALSE(moved.empty());
    EXPECT_NE(log.lines()[0].find("moved it to '" + (dir / moved[0]) + "'"), std::string::npos);
    EXPECT_FALSE(store->in_memory());

    // The new file holds everything, the value being written included, and is sound.
    int32_t coin = by_write ? 99 : 40;
    EXPECT_EQ(store->get("coin"), coin);
    EXPECT_EQ(store->get("level"), 3);
    EXPECT_EQ(store->get("gooditme"), 5);
    store.reset();
    engine::Log again;
    auto reopened = open_at(path, again);
    EXPECT_EQ(reopened->get("coin"), coin);
    EXPECT_EQ(reopened->get("level"), 3);
    EXPECT_TRUE(again.lines().empty());
  }
}

TEST(SqliteSettings, DamageThatCannotBeMovedAsideKeepsTheValuesInMemory) {
  // A file name so long that the name it would be moved to is longer than a folder entry can be:
  // the rename fails for every user, root included (a read-only folder would stop only others).
  testing_support::TempFolder dir;
  engine::Log log;
  std::string path = dir / (std::string(240, 's') + ".db");
  testing_support::make_settings_db(path, {{"coin", 40}, {"level", 3}});
  auto store = open_at(path, log);
  run_sql(path, "PRAGMA wal_checkpoint(TRUNCATE)");
  testing_support::misdirect_index_entry(path, "coin");
  store->set("coin", 99);
  EXPECT_TRUE(log.contains("File name too long")) << log.lines().front();
  EXPECT_TRUE(store->in_memory());
  EXPECT_TRUE(log.contains("progress is kept in memory for this run only")) << log.lines().back();
  EXPECT_EQ(store->get("coin"), 99);
  EXPECT_EQ(store->get("level"), 3);
  store->remove("level");
  EXPECT_FALSE(store->has("level"));
  EXPECT_TRUE(std::filesystem::exists(path)) << "the damaged file stays where it is";
}

}  // namespace
}  // namespace platform
