#pragma once
// The run drivers the command line asks for.
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "drive/driver.h"
#include "engine/world.h"

namespace app {

struct DriverSet {
  std::vector<std::unique_ptr<drive::Driver>> drivers;
  std::string error;  // a bad script etc.: the run stops before the first frame with this message
};

// The drivers the options ask for (script, autoplay).
DriverSet make_drivers(const Options& options, engine::World& world);

}  // namespace app
