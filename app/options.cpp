/*
 * Turns the program's argument list into a filled Options, or into the first error met, and holds
 * the text shown for help. Parsing looks each argument up in three tables: plain flags, options
 * whose value may be left out, and options that must have one. The tables point or write straight
 * into the result being built, so a later repeat of an option overwrites an earlier one. The small
 * converters at the top accept a text only as a whole, which makes trailing characters an error.
 * Checks that involve two options wait until all arguments are read.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "engine/printable.h"
#include "scenes/scenes.h"

namespace app {
namespace {

// Accepts only a complete decimal integer: no leading space, no '+', and nothing after the digits.
// Empty text and numbers too big for int fail. "12x" also fails, though out already holds 12 by
// then, so callers must go by the result and not by out.
bool to_int(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Same rules as to_int, for counts that may need the wider type.
bool to_long(const std::string& s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// A finite number (no "inf", "nan" or hexadecimal floats' cousins that overflow).
bool to_double(const std::string& s, double& out) {
  // strtod reports where it stopped through end; comparing that with the end of the text is what
  // rejects "0.5s".
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // Empty text needs its own test, because strtod then stops at the start, which is also the end.
  // An overflow such as "1e999" comes back as infinity and is refused by isfinite.
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

// The month must already be 1 to 12, as it indexes the table directly. Century years leap only
// when divisible by 400: February has 29 days in 2000 but 28 in 2100.
int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Checks shape first, then numbers, then the calendar, so "2023-02-29" fails because that February
// has 28 days.
bool valid_date(const std::string& s) {
  int y, m, d;
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  // A two-character field can still parse as a negative number ("-1"); the lower bounds in the
  // next test turn those away.
  if (!to_int(s.substr(0, 4), y) || !to_int(s.substr(5, 2), m) || !to_int(s.substr(8, 2), d)) return false;
  // The order matters: the month's range is settled before days_in_month uses it as an index.
  return y >= 1970 && m >= 1 && m <= 12 && d >= 1 && d <= days_in_month(y, m);
}

}  // namespace

// One fixed text, joined from adjacent literals. The defaults and choices it quotes are not taken
// from Options or the tables in parse_options, so a change there has to be repeated here by hand.
std::string usage() {
  return
      "usage: cubepaint [options]\n"
      "\n"
      "window\n"
      "  --headless            no window (offscreen rendering when GL is available)\n"
      "  --size WxH            window size in pixels (default: the last run's, else 1280x720)\n"
      "  --frames N            run N frames, then exit\n"
      "  --screenshot PATH     write a PNG of the last frame before exit\n"
      "  --font PATH           UI font (default: the system's WenQuanYi Micro Hei)\n"
      "  --data-dir DIR        where the settings database lives\n"
      "  --max-fps N           frames a second at most, 0 for as many as it can draw\n"
      "                        (default: the display's rate)\n"
      "game\n"
      "  --levels DIR          play the pictures (PNG, JPEG) of DIR instead of the built-in\n"
      "                        levels and the pictures you added\n"
      "  --scene NAME          game (default), demo (ad test panel), showcase or joystick\n"
      "  --dev                 developer keys: A resets all progress, N skips to the next level\n"
      "scenario runner\n"
      "  --simulate SECONDS    run that much real time as fast as possible, then exit\n"
      "  --dt D                frame length while simulating (default 1/60 s)\n"
      "  --script FILE         timed commands: 'T down X Y', 'T move X Y', 'T up', 'T key NAME',\n"
      "                        'T hold KEY', 'T release KEY', 'T wheel NOTCHES', 'T pinch FACTOR',\n"
      "                        'T pan DX DY', 'T click PATH', 'T level N', 'T timescale S',\n"
      "                        'T screenshot FILE', 'T dump FILE', 'T drop FILE',\n"
      "                        'T host METHOD [ARG]'; T is seconds from the start, X Y (and a\n"
      "                        pan's DX DY) are window pixels with\n"
      "                        y measured upward from the bottom edge\n"
      "  --record-script FILE  write the run's pointer, wheel, pinch and pan input as a script for --script\n"
      "  --autoplay            play levels through the pointer until they are won\n"
      "  --level N             first level for --autoplay (default 1)\n"
      "  --replay-won          --autoplay starts a finished picture over and paints it again\n"
      "  --log FILE            every log line as 'T<TAB>line'\n"
      "  --host-log FILE       every host call, query, message and SDK request as JSON lines\n"
      "  --frame-log FILE      one line per drawn frame (start, milliseconds, draw calls,\n"
      "                        triangles, cubes), start-up to the first frame and peak memory\n"

      "  --dump FILE           the scene as JSON at exit (rectangles in window pixels, origin top-left)\n"
      "  --verbose             every log line on the terminal (default: warnings, errors, start-up)\n"
      "host\n"
      "  --region EN|CN|APP    target region of the build (default EN)\n"
      "  --ggtype N|fail       the host's ad type answer, or a failing query (default 1)\n"
      "  --language N          the host's language answer (1 Chinese, 2 English; default 2)\n"
      "  --no-fill             reward videos fail to load; no self-ad is offered\n"
      "  --date YYYY-MM-DD     the local date the game sees\n"
      "developer\n"
      "  --export-texts [FILE] write the interface's texts as language-table rows to FILE and exit\n"
      "                        (default: languageconfig.txt in the data folder)\n"
      "  --help                this text\n"
      "environment\n"
      "  CUBEPAINT_ASSETS      the folder of the game's files (levels, sounds, pictures); default:\n"
      "                        the assets folder beside the program or above it, then ./assets\n"
      "\n"
      "Exit status: 0; 2 for a bad command line, a bad script, or a --log, --host-log or\n"
      "--frame-log file that can't be opened; 1 when a file the run was asked to write (a dump,\n"
      "a screenshot, a log that lost lines) could not be written: each such file is named once.\n"
      "Scene dumps and --export-texts replace a file only by a complete new one, and never\n"
      "what is not a regular file.\n"
      "\n"
      "The Android build configuration tool is its own program: cubepaint-buildconfig --help\n";
}

ParseResult parse_options(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // Asking for help is answered whatever else the command line holds.
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      // Returns before anything else is parsed, so the other options keep their defaults and given
      // holds just this one spelling. It counts even where it stands as another option's value, as
      // in "--log --help".
      o.help = true;
      r.given = {a};
      return r;
    }
  using Setter = std::function<bool(const std::string&)>;
  // Each setter stores its value and returns whether it was acceptable. Some store before they
  // check, which is harmless because a false result ends the parse with an error. The "(…, true)"
  // form stores a number only after its range test and then reports success, zero included.
  const std::map<std::string, Setter> with_value = {
      {"--size", [&](const std::string& v) {
         auto x = v.find('x');
         // Without the npos test, "800" would pass as 800x800: npos + 1 wraps to 0, so both
         // substrings would be the whole text. size_given is set last, once both sides are within
         // 1 to 16384.
         return x != std::string::npos && to_int(v.substr(0, x), o.width) &&
                to_int(v.substr(x + 1), o.height) && o.width > 0 && o.height > 0 &&
                o.width <= 16384 && o.height <= 16384 && (o.size_given = true);
       }},
      {"--frames", [&](const std::string& v) { long n; return to_long(v, n) && n >= 0 && (o.frames = n, true); }},
      {"--screenshot", [&](const std::string& v) { o.screenshot = v; return !v.empty(); }},
      {"--font", [&](const std::string& v) { o.font = v; return !v.empty(); }},
      {"--data-dir", [&](const std::string& v) { o.data_dir = v; return !v.empty(); }},
      {"--max-fps", [&](const std::string& v) { int n; return to_int(v, n) && n >= 0 && n <= 10000 && (o.max_fps = n, true); }},
      {"--frame-log", [&](const std::string& v) { o.frame_log = v; return !v.empty(); }},
      {"--levels", [&](const std::string& v) { o.levels_dir = v; return !v.empty(); }},
      {"--scene", [&](const std::string& v) { o.scene = v; return scenes::scene_index(v) >= 0; }},
      {"--simulate", [&](const std::string& v) { double s; return to_double(v, s) && s >= 0 && (o.simulate = s, true); }},
      {"--dt", [&](const std::string& v) { return to_double(v, o.dt) && o.dt > 0 && o.dt <= 1; }},
      {"--script", [&](const std::string& v) { o.script = v; return !v.empty(); }},
      {"--record-script", [&](const std::string& v) { o.record_script = v; return !v.empty(); }},
      {"--level", [&](const std::string& v) { return to_int(v, o.level) && o.level >= 1; }},
      {"--log", [&](const std::string& v) { o.log_file = v; return !v.empty(); }},
      {"--host-log", [&](const std::string& v) { o.host_log = v; return !v.empty(); }},
      {"--dump", [&](const std::string& v) { o.dump = v; return !v.empty(); }},
      {"--region", [&](const std::string& v) { o.region = v; return v == "EN" || v == "CN" || v == "APP"; }},
      {"--ggtype", [&](const std::string& v) { int n; o.ggtype = v; return v == "fail" || to_int(v, n); }},
      {"--language", [&](const std::string& v) { return to_int(v, o.language); }},
      {"--date", [&](const std::string& v) { o.date = v; return valid_date(v); }},
  };
  // Options whose value may be left out: the next argument is theirs unless it is an option.
  const std::map<std::string, std::optional<std::string>*> optional_value = {
      {"--export-texts", &o.export_texts},
  };
  // Flags never take a value: in "--dev true" the second word is looked up as an option of its own
  // and refused.
  const std::map<std::string, bool*> flags = {
      {"--headless", &o.headless}, {"--dev", &o.dev},         {"--autoplay", &o.autoplay},
      {"--no-fill", &o.no_fill},   {"--help", &o.help},       {"-h", &o.help},
      {"--verbose", &o.verbose},   {"--replay-won", &o.replay_won},
  };
  // Counts by index because an option with a value also consumes the argument after it.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Recorded before the value is checked, so an option with a bad value is still listed, and a
    // repeated one is listed twice.
    if (flags.count(a) || optional_value.count(a) || with_value.count(a)) r.given.push_back(a);
    if (auto f = flags.find(a); f != flags.end()) {
      *f->second = true;
    } else if (auto ov = optional_value.find(a); ov != optional_value.end()) {
      // "--export-texts --dev" leaves "--dev" for the next round, while "--export-texts out.txt"
      // takes the name. A file whose name starts with '-' has to be written with a path, such as
      // "./-x".
      bool has_value = i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-';
      *ov->second = has_value ? args[++i] : std::string();
    } else if (auto s = with_value.find(a); s != with_value.end()) {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return r;
      }
      // Taken whatever it looks like, so "--level -1" reaches its setter and is refused there as a
      // bad value.
      const std::string& v = args[++i];
      if (!s->second(v)) {
        r.error = "bad value for " + a + ": '" + engine::printable(v) + "'";
        return r;
      }
    } else {
      r.error = "unknown option '" + engine::printable(a) + "' (see --help)";
      return r;
    }
  }
  // Waits until here because --dt may follow --simulate. dt is above zero by its default or its
  // setter, so the division is sound. For example, 100 s in steps of 1e-8 s is 1e10 frames and is
  // refused.
  if (o.simulate && *o.simulate / o.dt > kMaxSimulatedFrames) {
    char text[160];
    std::snprintf(text, sizeof text, "--simulate %g s in steps of --dt %g s is more than %.0f frames", *o.simulate,
                  o.dt, kMaxSimulatedFrames);
    r.error = text;
    return r;
  }
  return r;
}

}  // namespace app
