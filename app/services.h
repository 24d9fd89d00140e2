#pragma once
// The desktop program's backends for a world: settings, resources, audio, downloads, host.
#include <functional>
#include <memory>
#include <string>

#include "app/options.h"
#include "drive/host_log.h"
#include "engine/world.h"
#include "scenes/scene_options.h"

namespace app {
// What the scenes take from the options.
scenes::SceneOptions scene_options(const Options& options);


// The run's log files: the engine log's mirror (--log) and the host log (--host-log).
struct RunLogs {
  std::shared_ptr<drive::HostLog> host_log;  // always there; mirrored to --host-log when given
  std::string error;  // "--log 'FILE' can't be written (why)": the run must not start
  // A log file lost lines after it was opened (each loss said once in the log).
  bool failed(const engine::World& world) const;
};

// Lines of the engine log and entries of the host log the program keeps in memory (the files,
// when asked for, keep them all).
inline constexpr size_t kProgramKeptLines = 1000;

// Echoes the engine log to the terminal (warnings and worse; every line with --verbose),
// mirrors it to --log and opens the host log. Call it first, so what the backends say while
// they start is seen.
RunLogs open_logs(const Options& options, engine::World& world);

// The host bridge a game talks to, made for its world; make_services wraps it in the host log.
using HostFactory = std::function<std::shared_ptr<engine::HostBridge>(engine::World&)>;

// Backends chosen by the options; they log to world.log(). Pass the result to set_services().
// `quit` ends the program (the desktop host's "exitGame"). `host` makes the host bridge instead
// of the desktop host (a Java host's, say); every call, query and message still goes through
// `host_log` (one kept in memory when none is given).
engine::Services make_services(const Options& options, engine::World& world, std::function<void()> quit = {},
                               HostFactory host = {}, std::shared_ptr<drive::HostLog> host_log = nullptr);

}  // namespace app
