#pragma once
// The scenario script: timed input, clicks, level presses, dropped files, time scale, screenshots
// and host messages, one command per line ("T COMMAND ..."), run before the first frame at or
// after T.
#include <optional>
#include <string>
#include <vector>

#include "drive/driver.h"

namespace drive {

struct ScriptCommand {
  double time = 0;
  int line = 0;
  std::string verb;        // down, move, up, key, hold, release, wheel, pinch, pan, click, level,
                           // timescale, screenshot, dump, drop, host
  float x = 0, y = 0;      // down, move, pan (pixels, y up); timescale, wheel notches, pinch factor in x
  int key = 0;             // key, hold, release
  int level = 0;           // level (1-based)
  std::string text;        // click path, screenshot, dump or dropped file, host method
  std::optional<std::string> arg;  // host argument (the rest of the line)
};

// Largest N of "T level N".
inline constexpr int kMaxLevelNumber = 100000;

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::string error;  // names the line; empty when the script is fine
};

// Parses a script's text; `name` is used in the error.
ScriptParse parse_script(const std::string& text, const std::string& name);
// Key code of a key name ("a", "n", "escape", "enter", "space", "up", "left", "plus", "minus", a
// digit, "+", "-"); -1 when unknown.
int key_code(const std::string& name);

class ScriptDriver : public Driver {
 public:
  explicit ScriptDriver(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
  void before_frame(engine::World& world, FrameContext& frame) override;
  // Commands not yet run.
  size_t pending() const { return commands_.size() - next_; }

 private:
  void run(engine::World& world, FrameContext& frame, const ScriptCommand& c);
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  std::vector<int> release_next_;
};

// Clicks level `n`'s button (1-based) the way the level panel's press does; false when absent.
bool press_level_button(engine::World& world, int n);

}  // namespace drive
