#pragma once
// The desktop program's backends for a world: settings, resources, audio, downloads, host.
#include <functional>

#include "app/options.h"
#include "engine/world.h"

namespace app {

// Backends chosen by the options; they log to world.log(). Pass the result to set_services().
// `quit` ends the program (the host's "exitGame").
engine::Services make_services(const Options& options, engine::World& world, std::function<void()> quit = {});

}  // namespace app
