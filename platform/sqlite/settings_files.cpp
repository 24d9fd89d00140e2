/*
 * Gives a damaged database and its companion files a new, unused name that they share. The
 * database itself goes first, and if that fails its companions are not touched, so the set stays
 * together under the old name.
 */
#include "platform/sqlite/settings_files.h"

#include <ctime>
#include <filesystem>
#include <system_error>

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
  // symlink_status looks at the link itself, so a dangling link also counts as taken.
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

std::string move_aside(const std::string& path, engine::Log& log) {
  std::string base = path + ".corrupt-" + local_stamp();
  std::string target = base;
  // Tries the plain name, then "-2", "-3" and so on up to "-1000". The companion names must be
  // free too, since a rename would replace a file there.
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
    // An empty companion holds nothing to keep, so it is removed instead of moved.
    if (fs::file_size(file, ec) == 0 && !ec) fs::remove(file, ec);
    else fs::rename(file, target + suffix, ec);
    if (ec) log.write("settings: could not move '" + file + "' aside: " + ec.message(), engine::Severity::warning);
  }
  // Only an index of the WAL, rebuilt from it when needed.
  fs::remove(path + "-shm", ec);
  return target;
}

}  // namespace platform
