#pragma once
// Command-line options of the cubepaint program.
#include <optional>
#include <string>
#include <vector>


namespace app {

struct Options {
  // window and presentation
  bool headless = false;
  int width = 1280, height = 720;
  bool size_given = false;               // --size named: the remembered window size is not used
  std::optional<long> frames;            // run this many frames, then exit
  std::string screenshot;                // PNG of the last frame before exit
  std::string font;                      // UI font file instead of the system CJK font
  std::string data_dir;                  // settings database folder
  std::optional<int> max_fps;            // frames a second at most; 0 = as fast as possible
  // game
  std::string levels_dir;                // play this folder of pictures instead of assets/levels
  bool dev = false;                      // developer shortcuts (A: reset progress, N: next level)
  std::string scene = "game";            // "game", "demo" (ad test panel), "showcase", "joystick"
  // scenario runner
  std::optional<double> simulate;        // real seconds to simulate as fast as possible
  double dt = 1.0 / 60.0;                // frame length when simulating
  std::string script;                    // timed input and host messages
  std::string record_script;             // the run's pointer input written as a script
  bool autoplay = false;
  int level = 1;                         // autoplay's first level (1-based)
  bool replay_won = false;               // autoplay starts finished pictures over
  std::string log_file;                  // "T<TAB>line" per log line
  std::string host_log;                  // one JSON object per host/SDK crossing
  std::string frame_log;                 // one line per drawn frame: time, draw calls, cubes
  std::string dump;                      // scene dump (JSON) written at exit
  bool verbose = false;                  // every log line on the terminal, not only warnings
  // host and ads
  std::string region = "EN";             // EN, CN, APP
  std::string ggtype = "1";              // the host's answer to getGGtype, or "fail"
  int language = 2;                      // the host's answer to getLanguageType
  bool no_fill = false;                  // reward videos fail to load; no self-ad
  std::string date;                      // YYYY-MM-DD the game sees as today
  // developer commands
  std::optional<std::string> export_texts;  // write the UI's texts to this file ("" = default) and exit
  bool help = false;
};

// Most frames a simulated run may ask for (--simulate / --dt); beyond it the count would not fit.
inline constexpr double kMaxSimulatedFrames = 1e9;

struct ParseResult {
  Options options;
  std::string error;               // empty when the command line was fine
  std::vector<std::string> given;  // the options it named, in order (values left out)
};

// Reads the command line; --help anywhere wins over any error. Values are checked here, so a
// run never starts with an option it can't honour.
ParseResult parse_options(const std::vector<std::string>& args);
// The --help text.
std::string usage();

}  // namespace app
