/*
 * Tries the database first and falls back step by step, so that callers get a usable pair of
 * stores in each case. open_stores opens settings.db in the chosen folder; a corrupt one is moved
 * aside and its readable rows are restored into a new one. After any other failure the stored rows
 * are copied into memory through a read-only connection, and if that fails too the run starts with
 * empty memory stores.
 */
#include "platform/sqlite/open_settings.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/memory_paintings.h"
#include "engine/memory_settings.h"
#include "platform/sqlite/settings_files.h"
#include "platform/sqlite/sqlite_settings.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// Fills fresh in-memory stores and logs nothing, so the read-only path can give its own message;
// in_memory adds the warning for the other cases.
Stores memory_stores(const std::vector<SqliteSettings::Row>& rows, const std::vector<SqliteSettings::PaintingRow>& paintings) {
  auto store = std::make_shared<engine::MemorySettings>();
  for (const auto& r : rows) store->set(r.key, r.value);
  auto kept = std::make_shared<engine::MemoryPaintings>();
  for (const auto& p : paintings) kept->save(p.picture, p.painting);
  return {store, kept};
}

Stores in_memory(engine::Log& log, const std::string& why, const std::vector<SqliteSettings::Row>& rows = {},
                 const std::vector<SqliteSettings::PaintingRow>& paintings = {}) {
  log.write("settings: " + why + "; progress is kept in memory for this run only", engine::Severity::warning);
  return memory_stores(rows, paintings);
}

std::string kept(size_t values, size_t paintings) {
  return "the " + salvaged_things(values, paintings) + " that could still be read";
}

// Turns sole ownership into shared ownership, so settings and paintings work through one
// SqliteSettings object instead of opening the file twice.
Stores both(std::unique_ptr<SqliteSettings> store) {
  std::shared_ptr<SqliteSettings> database = std::move(store);
  return {database, std::make_shared<SqlitePaintings>(database)};
}

}  // namespace

std::optional<std::string> settings_folder(const std::string& data_dir) {
  if (!data_dir.empty()) return data_dir;
  // Relative values of XDG_DATA_HOME are invalid and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The test for '/' also rejects an empty value. With XDG_DATA_HOME=data and HOME=/home/p the
  // result is /home/p/.local/share/cubepaint.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/cubepaint";
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.local/share/cubepaint";
  return std::nullopt;
}

Stores open_stores(const std::string& data_dir, engine::Log& log) {
  std::optional<std::string> folder = settings_folder(data_dir);
  if (!folder) return in_memory(log, "no data folder (neither XDG_DATA_HOME nor HOME is set)");
  std::error_code ec;
  // A folder that already exists is no error here, and missing parents are created as well.
  fs::create_directories(*folder, ec);
  if (ec) return in_memory(log, "could not create the folder '" + *folder + "': " + ec.message());

  std::string path = (fs::path(*folder) / "settings.db").string();
  SqliteSettings::Opened opened = SqliteSettings::open(path, log);
  if (opened.store) return both(std::move(opened.store));

  if (opened.failure == SqliteSettings::Failure::corrupt) {
    // Taken out before `opened` is assigned again below, which would discard the salvaged rows.
    const std::vector<SqliteSettings::Row> salvaged = std::move(opened.salvaged);
    const std::vector<SqliteSettings::PaintingRow> paintings = std::move(opened.salvaged_paintings);
    std::string damage = "'" + path + "' is damaged (" + opened.error + ")";
    // Must come before the second open, which would otherwise meet the same damaged file at this
    // path.
    std::string moved = move_aside(path, log);
    // When the file can't be moved, no new database is started over it; the salvaged rows serve
    // this run from memory.
    if (moved.empty()) return in_memory(log, damage + " and stays where it is", salvaged, paintings);
    opened = SqliteSettings::open(path, log);
    if (!opened.store)
      return in_memory(log, damage + "; moved it to '" + moved + "', but no new one could be started (" + opened.error + ")",
                       salvaged, paintings);
    log.write("settings: " + damage + "; moved it to '" + moved + "' and started a new one with " +
                  kept(salvaged.size(), paintings.size()),
              engine::Severity::warning);
    opened.store->restore(salvaged, paintings);
    return both(std::move(opened.store));
  }
  // One this process may not write still holds the player's progress: show it.
  std::string unreadable;
  std::vector<SqliteSettings::PaintingRow> paintings;
  // An empty table still counts as success here, since the optional holds a list without rows. The
  // log line gives the reason the normal open failed, not the text in `unreadable`.
  if (auto rows = SqliteSettings::read_only(path, unreadable, &paintings)) {
    log.write("settings: '" + path + "' can't be written (" + opened.error + "); showing the progress stored in it, " +
                  "but nothing new will be kept after this run",
              engine::Severity::warning);
    return memory_stores(*rows, paintings);
  }
  return in_memory(log, "could not open '" + path + "' (" + opened.error + ")");
}

std::shared_ptr<engine::SettingsStore> open_settings(const std::string& data_dir, engine::Log& log) {
  return open_stores(data_dir, log).settings;
}

}  // namespace platform
