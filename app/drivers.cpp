#include "app/drivers.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "drive/autoplay_driver.h"
#include "drive/script_driver.h"
#include "drive/script_recorder.h"
#include "engine/printable.h"

namespace app {

namespace {

constexpr uintmax_t kMaxScriptBytes = 16 * 1024 * 1024;

// The whole script file in `text`, or why it can't be had. A stream that never ends (a device,
// a pipe) is read only up to the size limit.
std::string read_script(const std::string& path, std::string& text) {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return "does not exist";
  if (std::filesystem::is_directory(status)) return "is a folder, not a file";
  if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, ec) > kMaxScriptBytes)
    return "is larger than 16 MiB";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "can't be read";
  std::string all;
  char chunk[64 * 1024];
  while (all.size() <= kMaxScriptBytes && in.read(chunk, sizeof chunk).gcount() > 0) all.append(chunk, size_t(in.gcount()));
  if (in.bad()) return "can't be read";
  if (all.size() > kMaxScriptBytes) return "is larger than 16 MiB";
  text = std::move(all);
  return {};
}

}  // namespace

DriverSet make_drivers(const Options& options, engine::World& world) {
  DriverSet set;
  if (!options.script.empty()) {
    std::string text;
    if (std::string why = read_script(options.script, text); !why.empty()) {
      set.error = "script '" + engine::printable(options.script) + "' " + why;
      return set;
    }
    drive::ScriptParse parsed = drive::parse_script(text, options.script);
    if (!parsed.error.empty()) {
      set.error = parsed.error;
      return set;
    }
    set.drivers.push_back(std::make_unique<drive::ScriptDriver>(std::move(parsed.commands)));
  }
  if (options.autoplay) {
    set.drivers.push_back(std::make_unique<drive::AutoplayDriver>(drive::AutoplayConfig{.first_level = options.level, .replay_won = options.replay_won}));
  }
  // Last: it records what the drivers before it fed.
  if (!options.record_script.empty())
    set.drivers.push_back(std::make_unique<drive::ScriptRecorder>(world.log(), options.record_script));

  return set;
}

}  // namespace app
