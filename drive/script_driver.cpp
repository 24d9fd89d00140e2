/*
 * Parses a scenario script into timed commands and plays them against the world as frames go by.
 * parse_script gives up on the whole script at the first bad line and refuses times that go
 * backwards. That order lets before_frame keep a single index into the list and stop at the first
 * command still in the future. run then applies each command to the input, a button, the clock,
 * the frame context or a host message; a click, level or screenshot that fails is logged and the
 * script goes on.
 */
#include "drive/script_driver.h"

#include "drive/scene_dump.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <system_error>

#include "engine/keys.h"
#include "engine/object.h"
#include "engine/printable.h"
#include "engine/ui.h"
#include "game/gamemanager.h"

namespace drive {

namespace {

// strtod stops at the first character it can't use, so `end` must reach the end of the string:
// "1.5x" is refused. It also reads "inf" and "nan", which isfinite turns down.
bool parse_number(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// A whole number from `low` to `high`, digits only (no sign, point or exponent).
bool parse_count(const std::string& s, int low, int high, int& out) {
  // from_chars accepts a leading minus, so "-5" parses and is then refused by a `low` of 1. A
  // number too large for int is reported through `ec`.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() && out >= low && out <= high;
}

// Dropping '\r' matters for scripts with CRLF line ends, since getline removes only the '\n'.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace

// A one-character name is its own code, with letters folded to lower case, so "A" and "a" both
// give 'a'. Longer names must match exactly: "Escape" gives -1.
int key_code(const std::string& name) {
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-') return c;
  }
  if (name == "plus") return '+';
  if (name == "minus") return '-';
  if (name == "escape" || name == "esc") return engine::kKeyEscape;
  if (name == "enter" || name == "return") return engine::kKeyEnter;
  if (name == "space") return engine::kKeySpace;
  if (name == "up") return engine::kKeyUp;
  if (name == "down") return engine::kKeyDown;
  if (name == "left") return engine::kKeyLeft;
  if (name == "right") return engine::kKeyRight;
  return -1;
}

ScriptParse parse_script(const std::string& text, const std::string& name) {
  ScriptParse out;
  std::istringstream in(text);
  std::string raw;
  int line_no = 0;
  double last = 0;
  // Clears the commands already parsed, so a caller never receives half a script along with an
  // error. line_no is captured by reference and names the line being read.
  auto fail = [&](const std::string& why) {
    out.error = "script '" + engine::printable(name) + "' line " + std::to_string(line_no) + ": " + engine::printable(why);
    out.commands.clear();
    return out;
  };
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so errors give the line's place in the
    // text.
    ++line_no;
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string t, verb;
    words >> t >> verb;
    ScriptCommand c;
    c.line = line_no;
    if (!parse_number(t, c.time) || c.time < 0) return fail("bad time '" + t + "'");
    // Equal times are allowed; such commands run in script order.
    if (c.time < last) return fail("time " + t + " goes backwards");
    last = c.time;
    c.verb = verb;
    std::vector<std::string> rest;
    for (std::string w; words >> w;) rest.push_back(w);
    // Reads the i-th word after the verb; false when it is missing or not a finite number.
    auto number = [&](size_t i, float& v) {
      double d = 0;
      if (i >= rest.size() || !parse_number(rest[i], d)) return false;
      v = float(d);
      return true;
    };
    if (verb == "down" || verb == "move" || verb == "pan") {
      if (rest.size() != 2 || !number(0, c.x) || !number(1, c.y)) return fail(verb + " needs X Y");
    } else if (verb == "up") {
      if (!rest.empty()) return fail("up takes nothing");
    } else if (verb == "key" || verb == "hold" || verb == "release") {
      // The count is checked first, so rest[0] exists when key_code reads it.
      if (rest.size() != 1 || (c.key = key_code(rest[0])) < 0) return fail("unknown key");
    } else if (verb == "click" || verb == "screenshot" || verb == "dump") {
      if (rest.size() != 1) return fail(verb + " needs one path");
      c.text = rest[0];
    } else if (verb == "level") {
      if (rest.size() != 1 || !parse_count(rest[0], 1, kMaxLevelNumber, c.level))
        return fail("level needs a whole number N from 1 to " + std::to_string(kMaxLevelNumber));
    } else if (verb == "wheel" || verb == "pinch") {
      if (rest.size() != 1 || !number(0, c.x) || (verb == "pinch" && !(c.x > 0)))
        return fail(verb == "wheel" ? "wheel needs NOTCHES" : "pinch needs a FACTOR > 0");
    } else if (verb == "timescale") {
      if (rest.size() != 1 || !number(0, c.x) || c.x < 0) return fail("timescale needs S >= 0");
    } else if (verb == "drop") {
      // The rest of the line, so a path may hold spaces.
      if (rest.empty()) return fail("drop needs a FILE");
      // The search starts past the verb, or a short name could match inside it: in "5 drop d
      // e.png" the word "d" would be found in "drop". Starting after it gives "d e.png".
      c.text = trim(line.substr(line.find(rest[0], line.find(verb) + verb.size())));
    } else if (verb == "host") {
      if (rest.empty()) return fail("host needs METHOD [ARG]");
      c.text = rest[0];
      // `at` is just past the method name, so "2 host Reward gold 10" gives text "Reward" and arg
      // "gold 10". With nothing after the name, arg stays unset rather than empty.
      size_t at = line.find(rest[0], line.find(verb) + verb.size()) + rest[0].size();
      std::string arg = trim(line.substr(at));
      if (!arg.empty()) c.arg = arg;
    } else {
      // A line holding only a time ends here too, with an empty verb.
      return fail("unknown command '" + verb + "'");
    }
    out.commands.push_back(std::move(c));
  }
  return out;
}

// Goes from the game manager's level list to entry n - 1, then to that entry's first child, which
// must carry the Button. The n >= 1 test comes before the subtraction, since n = 0 would wrap to a
// huge index as size_t.
bool press_level_button(engine::World& world, int n) {
  auto* gm = game::gamemanager::instance.get();
  auto* content = gm ? gm->lvlcontent.get() : nullptr;
  auto* entry = content && n >= 1 ? content->child(size_t(n - 1)) : nullptr;
  auto* face = entry ? entry->child(0) : nullptr;
  auto* button = face ? face->get<engine::Button>() : nullptr;
  if (!button) return false;
  (void)world;
  button->click();
  return true;
}

void ScriptDriver::before_frame(engine::World& world, FrameContext& frame) {
  // Lets go of keys pressed by "key" in the previous call, before new commands run, so a tap is
  // held for one frame and can be pressed again in this one.
  for (int k : release_next_) world.input().release_key(k);
  release_next_.clear();
  // Compares real time, so "timescale" doesn't stretch the script. The tolerance absorbs rounding:
  // ten steps of 0.1 add up to slightly less than 1, yet a command at 1 should run then. After a
  // long frame, several commands may run at once.
  while (next_ < commands_.size() && commands_[next_].time <= frame.real_time + 1e-9) {
    run(world, frame, commands_[next_]);
    ++next_;
  }
}

// Relies on parse_script having checked the arguments. A verb without a branch here does nothing,
// so a new one must be added in both places.
void ScriptDriver::run(engine::World& world, FrameContext& frame, const ScriptCommand& c) {
  auto& input = world.input();
  auto& log = world.log();
  if (c.verb == "down") {
    input.press({c.x, c.y});
  } else if (c.verb == "move") {
    input.move({c.x, c.y});
  } else if (c.verb == "up") {
    input.release();
  } else if (c.verb == "key") {
    input.press_key(c.key);
    release_next_.push_back(c.key);
  } else if (c.verb == "hold") {
    input.press_key(c.key);
  } else if (c.verb == "release") {
    input.release_key(c.key);
  } else if (c.verb == "click") {
    // Clicks the button found by path directly, without moving or pressing the pointer.
    auto* obj = world.find(c.text);
    auto* button = obj ? obj->get<engine::Button>() : nullptr;
    if (button) button->click();
    else log.write("script line " + std::to_string(c.line) + ": no button at '" + c.text + "'", engine::Severity::warning);
  } else if (c.verb == "level") {
    if (!press_level_button(world, c.level))
      log.write("script line " + std::to_string(c.line) + ": no level " + std::to_string(c.level), engine::Severity::warning);
  } else if (c.verb == "wheel") {
    input.add_scroll(c.x);
  } else if (c.verb == "pinch") {
    input.add_pinch(c.x);
  } else if (c.verb == "pan") {
    input.add_pan({c.x, c.y});
  } else if (c.verb == "timescale") {
    world.time().time_scale = c.x;
  } else if (c.verb == "screenshot") {
    // The callback may be unset, so it is tested before the call.
    if (!frame.screenshot || !frame.screenshot(c.text))
      log.write("script line " + std::to_string(c.line) + ": screenshot '" + c.text + "' not taken", engine::Severity::warning);
  } else if (c.verb == "dump") {
    // write_scene_dump logs the reason itself; only the run's failure flag is left to set.
    if (!write_scene_dump(world, frame.real_time, c.text)) frame.output_failed = true;
  } else if (c.verb == "drop") {
    input.drop_file(c.text);
  } else if (c.verb == "host") {
    world.post_message("ADManager", c.text, c.arg);
  }
}

}  // namespace drive
