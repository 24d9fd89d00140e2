#include <fstream>
#include <sstream>

#include "app/autoplay_driver.h"
#include "app/driver.h"
#include "app/script_driver.h"

namespace app {

DriverSet make_drivers(const Options& options, engine::World& world) {
  (void)world;
  DriverSet set;
  if (!options.script.empty()) {
    std::ifstream in(options.script);
    if (!in) {
      set.error = "script '" + options.script + "' can't be read";
      return set;
    }
    std::stringstream text;
    text << in.rdbuf();
    ScriptParse parsed = parse_script(text.str(), options.script);
    if (!parsed.error.empty()) {
      set.error = parsed.error;
      return set;
    }
    set.drivers.push_back(std::make_unique<ScriptDriver>(std::move(parsed.commands)));
  }
  if (options.autoplay) {
    set.drivers.push_back(std::make_unique<AutoplayDriver>(AutoplayConfig{.first_level = options.level}));
  }

  return set;
}

}  // namespace app
