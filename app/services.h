#pragma once
// The desktop program's backends for a world: settings, resources, audio, downloads, host.
#include <functional>
#include <memory>

#include "app/options.h"
#include "scenes/scene_options.h"
#include "engine/world.h"

namespace app {
// What the scenes take from the options.
scenes::SceneOptions scene_options(const Options& options);


// Echoes the engine log to the terminal (unless a simulation writes its own log file) and
// mirrors it to --log. Call it first, so what the backends say while they start is seen. False
// when --log can't be written (the log says why).
bool open_logs(const Options& options, engine::World& world);

// The host bridge a game talks to, made for its world; make_services wraps it in the host log.
using HostFactory = std::function<std::shared_ptr<engine::HostBridge>(engine::World&)>;

// Backends chosen by the options; they log to world.log(). Pass the result to set_services().
// `quit` ends the program (the desktop host's "exitGame"). `host` makes the host bridge instead
// of the desktop host (a Java host's, say); every call, query and message still goes through
// the host log.
engine::Services make_services(const Options& options, engine::World& world, std::function<void()> quit = {},
                               HostFactory host = {});

}  // namespace app
