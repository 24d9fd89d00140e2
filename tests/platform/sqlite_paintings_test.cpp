// The paintings in the settings database: kept and read back, rows that are not paintings
// skipped with a log line, and a damaged or foreign paintings table moved aside with the file,
// the settings and the paintings that can still be read kept.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/sqlite/open_settings.h"
#include "platform/sqlite/sqlite_settings.h"
#include "tests/platform/sqlite_damage.h"
#include "tests/platform/temp_folder.h"

namespace platform {
namespace {

using testing_support::run_sql;
using testing_support::TempFolder;

engine::Painting checker(int w, int h, int hints = 0) {
  engine::Painting p = engine::Painting::blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.set(x, y, (x + y) % 2 == 0);
  p.hints = hints;
  return p;
}

std::vector<std::string> moved_aside(const std::string& folder) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind("settings.db.corrupt-", 0) == 0) out.push_back(e.path().string());
  return out;
}

TEST(SqlitePaintings, PaintingsSurviveReopeningAndEachPictureKeepsItsOwn) {
  TempFolder dir;
  engine::Log log;
  const engine::Painting big = checker(128, 128, 3), odd = checker(5, 3);
  {
    Stores s = open_stores(dir.path(), log);
    s.paintings->save("128x128:00000000000000aa", checker(128, 128));
    s.paintings->save("128x128:00000000000000aa", big);  // the later save wins
    s.paintings->save("5x3:00000000000000bb", odd);
    s.paintings->save("x'); DROP TABLE paintings; --", odd);
    s.paintings->save("gone", odd);
    s.paintings->remove("gone");
    s.settings->set("coin", 7);
  }
  Stores s = open_stores(dir.path(), log);
  EXPECT_EQ(s.paintings->load("128x128:00000000000000aa"), big);
  EXPECT_EQ(s.paintings->load("5x3:00000000000000bb"), odd);
  EXPECT_EQ(s.paintings->load("x'); DROP TABLE paintings; --"), odd);
  EXPECT_FALSE(s.paintings->load("gone"));
  EXPECT_FALSE(s.paintings->load("never"));
  EXPECT_EQ(s.settings->get("coin"), 7);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Rows another program wrote: each that is not a painting is skipped with a line naming it,
// and a later save replaces it.
TEST(SqlitePaintings, RowsThatAreNotPaintingsAreSkippedWithALogLine) {
  TempFolder dir;
  engine::Log log;
  std::string path = dir / "settings.db";
  Stores s = open_stores(dir.path(), log);
  const struct {
    const char* picture;
    const char* values;
  } rows[] = {
      {"short", "4, 4, x'00', 0"},            // 16 pixels need two bytes
      {"long", "2, 2, x'0000', 0"},           // 4 pixels need one
      {"past", "2, 2, x'f0', 0"},             // bits past the last pixel
      {"text", "'four', 4, x'0000', 0"},      // a size as text
      {"nulls", "3, 3, '', 0"},               // the cells as text
      {"huge", "5000, 1, x'00', 0"},          // larger than any picture
      {"hints", "1, 1, x'01', -2"},           // a negative hint count
      {"wide", "4294967297, 1, x'01', 0"},    // past 32 bits
  };
  for (auto& r : rows)
    run_sql(path, std::string("INSERT INTO paintings VALUES('") + r.picture + "', " + r.values + ")");
  for (auto& r : rows) {
    EXPECT_FALSE(s.paintings->load(r.picture)) << r.picture;
    EXPECT_TRUE(log.contains(std::string("the painting of '") + r.picture + "'")) << r.picture;
  }
  EXPECT_EQ(log.lines().size(), std::size(rows));
  s.paintings->save("short", checker(4, 4));
  EXPECT_EQ(s.paintings->load("short"), checker(4, 4));
  EXPECT_TRUE(moved_aside(dir.path()).empty()) << "a bad row is not a damaged file";
}

TEST(SqlitePaintings, APaintingThatDoesNotMatchItsSizeIsNotKept) {
  TempFolder dir;
  engine::Log log;
  Stores s = open_stores(dir.path(), log);
  engine::Painting bad = checker(4, 4);
  bad.painted.push_back(0);
  s.paintings->save("bad", bad);
  EXPECT_FALSE(s.paintings->load("bad"));
  EXPECT_TRUE(log.contains("the painting of 'bad' is not kept")) << log.lines().back();
}

// A paintings table of another program's making, or a page of it destroyed: the file goes aside
// like any damaged settings database, the settings come along, and so do the paintings that can
// be read.
TEST(SqlitePaintings, AForeignOrDamagedPaintingsTableIsMovedAsideWithTheSettingsKept) {
  struct Case {
    const char* name;
    void (*damage)(const std::string& path);
    bool paintings_kept;
  } cases[] = {
      {"foreign table",
       [](const std::string& path) { run_sql(path, "DROP TABLE paintings; CREATE TABLE paintings(id INTEGER, data TEXT)"); },
       false},
      {"destroyed page",
       [](const std::string& path) {
         run_sql(path, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE");
         std::string bytes = testing_support::read_file(path);
         // A table leaf (page type 13) of the paintings table: the one holding the row 'many 50'.
         size_t leaf = std::string::npos;
         for (size_t page = 4096; page + 4096 <= bytes.size() && leaf == std::string::npos; page += 4096)
           if (bytes[page] == 13 && bytes.substr(page, 4096).find("many 50") != std::string::npos) leaf = page;
         ASSERT_NE(leaf, std::string::npos);
         std::fill(bytes.begin() + long(leaf), bytes.begin() + long(leaf) + 4096, '\xee');
         testing_support::write_file(path, bytes);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    engine::Log log;
    std::string path = dir / "settings.db";
    {
      Stores s = open_stores(dir.path(), log);
      for (auto [key, value] : {std::pair{"coin", 40}, {"level", 3}, {"firsttime", 0}}) s.settings->set(key, value);
      // Enough paintings to fill several pages, the first and the last far from the middle one.
      for (int i = 0; i < 100; ++i) s.paintings->save("many " + std::to_string(i), checker(64, 64, i));
    }
    c.damage(path);
    engine::Log opened;
    Stores s = open_stores(dir.path(), opened);
    ASSERT_NE(dynamic_cast<SqlitePaintings*>(s.paintings.get()), nullptr) << opened.lines().back();
    ASSERT_EQ(moved_aside(dir.path()).size(), 1u);
    EXPECT_TRUE(opened.contains("is damaged")) << opened.lines().front();
    EXPECT_EQ(s.settings->get("coin"), 40);
    EXPECT_EQ(s.settings->get("level"), 3);
    EXPECT_TRUE(s.settings->has("firsttime"));
    EXPECT_EQ(s.paintings->load("many 0").has_value(), c.paintings_kept);
    EXPECT_EQ(s.paintings->load("many 99").has_value(), c.paintings_kept);
    if (c.paintings_kept) {
      EXPECT_EQ(s.paintings->load("many 99"), checker(64, 64, 99));
      EXPECT_TRUE(opened.contains("paintings that could still be read")) << opened.lines().front();
    }
    // The new database keeps what is written to it.
    s.paintings->save("new", checker(3, 3));
    s = {};
    engine::Log again;
    Stores reopened = open_stores(dir.path(), again);
    EXPECT_EQ(reopened.paintings->load("new"), checker(3, 3));
    EXPECT_EQ(reopened.settings->get("coin"), 40);
    EXPECT_TRUE(again.lines().empty()) << again.lines().front();
  }
}

// Damage met after opening takes the paintings along into the new database.
TEST(SqlitePaintings, DamageMetWhileInUseKeepsThePaintings) {
  TempFolder dir;
  engine::Log log;
  std::string path = dir / "settings.db";
  testing_support::make_settings_db(path, {{"coin", 40}, {"level", 3}});
  auto opened = SqliteSettings::open(path, log);
  ASSERT_TRUE(opened.store) << opened.error;
  std::shared_ptr<SqliteSettings> database = std::move(opened.store);
  SqlitePaintings paintings(database);
  paintings.save("kept", checker(16, 16, 2));
  run_sql(path, "PRAGMA wal_checkpoint(TRUNCATE)");
  testing_support::misdirect_index_entry(path, "coin");
  database->set("coin", 99);
  ASSERT_TRUE(log.contains("was found damaged while in use")) << log.lines().back();
  EXPECT_TRUE(log.contains("and 1 painting that could still be read")) << log.lines().back();
  EXPECT_EQ(paintings.load("kept"), checker(16, 16, 2));
  EXPECT_EQ(database->get("coin"), 99);
}

TEST(SqlitePaintings, WithNoDatabaseThePaintingsLiveInMemory) {
  TempFolder dir;
  engine::Log log;
  testing_support::write_file(dir / "file", "x");
  Stores s = open_stores(dir / "file", log);  // a file where the folder would be
  EXPECT_TRUE(log.contains("progress is kept in memory for this run only")) << log.lines().back();
  s.paintings->save("p", checker(3, 3));
  EXPECT_EQ(s.paintings->load("p"), checker(3, 3));
}

}  // namespace
}  // namespace platform
