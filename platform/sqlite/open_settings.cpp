#include "platform/sqlite/open_settings.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/memory_settings.h"
#include "platform/sqlite/sqlite_settings.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

std::string local_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  char text[32] = "unknown-time";
  if (localtime_r(&now, &parts)) std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

bool taken(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Renames the database and its WAL and journal, which must not meet the new database, to a name
// not in use yet, so nothing in them is lost. The new name, or empty when it can't be moved.
std::string move_aside(const std::string& path, engine::Log& log) {
  std::string base = path + ".corrupt-" + local_stamp();
  std::string target = base;
  for (int n = 2; taken(target) || taken(target + "-wal") || taken(target + "-journal"); ++n) {
    if (n > 1000) return {};
    target = base + "-" + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    log.write("settings: could not move '" + path + "' aside: " + ec.message(), engine::Severity::warning);
    return {};
  }
  for (const char* suffix : {"-wal", "-journal"}) {
    std::string file = path + suffix;
    if (!taken(file)) continue;
    if (fs::file_size(file, ec) == 0 && !ec) fs::remove(file, ec);
    else fs::rename(file, target + suffix, ec);
    if (ec) log.write("settings: could not move '" + file + "' aside: " + ec.message(), engine::Severity::warning);
  }
  // Only an index of the WAL, rebuilt from it when needed.
  fs::remove(path + "-shm", ec);
  return target;
}

std::shared_ptr<engine::SettingsStore> in_memory(engine::Log& log, const std::string& why) {
  log.write("settings: " + why + "; progress is kept in memory for this run only", engine::Severity::warning);
  return std::make_shared<engine::MemorySettings>();
}

}  // namespace

std::optional<std::string> settings_folder(const std::string& data_dir) {
  if (!data_dir.empty()) return data_dir;
  // Relative values of XDG_DATA_HOME are invalid and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/cubepaint";
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.local/share/cubepaint";
  return std::nullopt;
}

std::shared_ptr<engine::SettingsStore> open_settings(const std::string& data_dir, engine::Log& log) {
  std::optional<std::string> folder = settings_folder(data_dir);
  if (!folder) return in_memory(log, "no data folder (neither XDG_DATA_HOME nor HOME is set)");
  std::error_code ec;
  fs::create_directories(*folder, ec);
  if (ec) return in_memory(log, "could not create the folder '" + *folder + "': " + ec.message());

  std::string path = (fs::path(*folder) / "settings.db").string();
  SqliteSettings::Opened opened = SqliteSettings::open(path, log);
  if (opened.store) return std::move(opened.store);

  if (opened.failure == SqliteSettings::Failure::corrupt) {
    std::string moved = move_aside(path, log);
    if (moved.empty()) return in_memory(log, "'" + path + "' is damaged (" + opened.error + ") and stays where it is");
    log.write("settings: '" + path + "' is damaged (" + opened.error + "); moved it to '" + moved +
              "' and started a new one", engine::Severity::warning);
    opened = SqliteSettings::open(path, log);
    if (opened.store) return std::move(opened.store);
  }
  return in_memory(log, "could not open '" + path + "' (" + opened.error + ")");
}

}  // namespace platform
