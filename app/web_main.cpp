// The game in a browser page: the WebAssembly program's entry point, its backends (platform/web)
// and its frame loop, which the browser runs. The page (platform/web/page) turns its query
// string into the command line below, loads the game and talks to it through the exported
// cpweb_game_* calls (window.cubepaint).
//
// The page's own options come first and are taken here: --page-dump-at T (the scene dump at T
// seconds of game time, written into the page), --page-timers (frames on timers instead of the
// display's refresh, for a headless browser's virtual time). The rest are the desktop program's
// options, checked as the desktop checks them, less those a page can't honour. --simulate S --dt D
// runs as on the desktop: frames back to back, each D seconds long whatever the clock says, until
// S seconds have run (a page keeps drawing them); the same input then gives the same run.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/drivers.h"
#include "app/frame_cost.h"
#include "app/options.h"
#include "drive/frame_log.h"
#include "drive/host_log.h"
#include "drive/logging_host.h"
#include "drive/scene_dump.h"
#include "engine/world.h"
#include "platform/sdl/glyph_text_measure.h"
#include "platform/sdl/grid_pass.h"
#include "platform/sdl/renderer.h"
#include "platform/web/browser_characters.h"
#include "platform/web/browser_pictures.h"
#include "platform/web/canvas_glyphs.h"
#include "platform/web/page_host.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_downloader.h"
#include "platform/web/web_resources.h"
#include "platform/web/web_paintings.h"
#include "platform/web/web_settings.h"
#include "scenes/scenes.h"

extern "C" {
void cpweb_page_started(void* game);
void cpweb_page_ended();
void cpweb_page_write(const char* element, const char* text);
void cpweb_console(int severity, const char* line);
}

namespace app {
namespace {

struct PageOptions {
  double dump_at = -1;  // game seconds; negative: no dump into the page
  bool timers = false;
  std::vector<std::string> program;  // the rest: the program's options
  std::string error;
};

// Options of the desktop program that mean nothing in a page, and why.
struct DesktopOnly {
  const char* option;
  const char* why;
};
constexpr DesktopOnly kDesktopOnly[] = {
    {"--headless", "the page draws in the browser's canvas"},
    {"--size", "the page's ?size=WxH sets the canvas"},
    {"--screenshot", "the browser takes screenshots of the page"},
    {"--font", "the page draws its text in the browser's fonts"},
    {"--data-dir", "settings are kept in the browser's storage"},
    {"--log", "the log goes to the browser's console"},
    {"--host-log", "window.cubepaint.hostLog() gives the host log"},
    {"--dump", "the page's ?dump=T writes the scene dump into the page"},
    {"--export-texts", "it is a command of the desktop program"},
};

PageOptions page_options(const std::vector<std::string>& args) {
  PageOptions p;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--page-timers") {
      p.timers = true;
    } else if (args[i] == "--page-dump-at") {
      char* end = nullptr;
      const char* v = i + 1 < args.size() ? args[++i].c_str() : "";
      p.dump_at = std::strtod(v, &end);
      if (*v == 0 || *end != 0 || !std::isfinite(p.dump_at) || p.dump_at < 0) {
        p.error = "?dump= wants seconds of game time, not '" + std::string(v) + "'";
        return p;
      }
    } else {
      p.program.push_back(args[i]);
    }
  }
  return p;
}

std::string refused(const std::vector<std::string>& given) {
  for (const std::string& option : given)
    for (const DesktopOnly& d : kDesktopOnly)
      if (option == d.option) return option + " is not taken in a page: " + d.why;
  return {};
}

// The page host's configuration from the options, as the desktop host's is made.
platform::PageHostConfig page_host(const Options& options, engine::World& world) {
  platform::PageHostConfig host;
  host.ggtype_fails = options.ggtype == "fail";
  if (!host.ggtype_fails) host.ggtype = std::atoi(options.ggtype.c_str());  // parse_options checked it
  host.language = options.language;
  host.no_fill = options.no_fill;
  host.domestic = options.region != "EN";  // CN and APP builds carry a domestic ad SDK
  host.streaming_assets = world.resources().streaming_assets_path();
  return host;
}

// The text of a file the run wrote into the page's file system.
std::string file_text(const std::string& path) {
  std::string text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  char buf[4096];
  for (size_t n; f && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  if (f) std::fclose(f);
  return text;
}

// Milliseconds since the page began loading (performance.now()).
double page_ms() { return emscripten_get_now(); }

class WebGame {
 public:
  WebGame(Options options, PageOptions page) : options_(std::move(options)), page_(std::move(page)) {}

  // Builds the world once the pictures are decoded; false when the options stop the run.
  bool start();
  void frame();
  // The canvas changed size (which clears it): a frame now, or once the run ended its last state
  // drawn again.
  void redraw();
  void post(const char* object, const char* method, const char* arg);
  std::string dump() { return drive::scene_dump(world_, world_.time().game_time).dump(2); }
  std::string host_log() const;
  std::string log_text();
  void quit() { quit_ = true; }
  void note(const std::string& line) { world_.log().write(line); }
  const Options& options() const { return options_; }
  const PageOptions& page() const { return page_; }

 private:
  void write_page_state();
  void end();

  Options options_;
  PageOptions page_;
  engine::World world_;
  DriverSet drivers_;
  std::shared_ptr<drive::HostLog> host_log_;
  std::unique_ptr<platform::WebCanvas> canvas_;
  std::unique_ptr<platform::GlRenderer> renderer_;
  std::unique_ptr<drive::FrameLog> frame_log_;
  drive::FrameContext context_;
  std::vector<std::string> shots_;
  long frame_ = 0;
  double start_ms_ = 0, last_ms_ = 0, last_frame_ms_ = 0, first_frame_ms_ = 0;
  bool first_drawn_ = false, dumped_ = false, quit_ = false, ended_ = false;
};

bool WebGame::start() {
  start_ms_ = last_ms_ = last_frame_ms_ = page_ms();
  engine::Log& log = world_.log();
  log.set_echo(true);
  log.set_echo_threshold(options_.verbose ? engine::Severity::info : engine::Severity::notice);
  log.set_echo_sink([](engine::Severity s, const std::string& line) { cpweb_console(int(s), line.c_str()); });
  drivers_ = make_drivers(options_, world_);
  if (!drivers_.error.empty()) {
    log.write("run stopped: " + drivers_.error, engine::Severity::error);
    return false;
  }
  host_log_ = drive::make_host_log("", world_);
  auto pictures = std::make_shared<platform::BrowserPictures>();
  auto glyphs = std::make_shared<platform::CanvasGlyphs>(log);
  engine::Services s;
  s.settings = std::make_shared<platform::WebSettings>(log);
  s.paintings = std::make_shared<platform::WebPaintings>(log);
  s.resources = std::make_shared<platform::WebResources>(log, pictures, platform::kWebFontFamilies);
  s.audio = std::make_shared<platform::WebAudio>(log);
  s.text_measure = std::make_shared<platform::GlyphTextMeasure>(glyphs, platform::kWebFontFamilies);
  s.downloader = std::make_shared<platform::WebDownloader>(log, pictures);
  s.characters = std::make_shared<platform::BrowserCharacters>();
  world_.set_services(s);
  engine::Services hosts;
  hosts.host = std::make_shared<drive::LoggingHost>(
      std::make_shared<platform::PageHost>(log, page_host(options_, world_)), host_log_);
  hosts.interstitial =
      std::make_shared<drive::LoggingInterstitial>(std::make_shared<platform::PageInterstitial>(log), host_log_);
  if (!options_.date.empty()) {
    engine::Date d;
    std::sscanf(options_.date.c_str(), "%4d-%2d-%2d", &d.year, &d.month, &d.day);  // parse_options checked it
    hosts.today = [d] { return d; };
  }
  world_.set_services(hosts);

  canvas_ = std::make_unique<platform::WebCanvas>(log, world_);
  // Gems always as a triangle each: the browser's software WebGL can't build the slab's shader.
  if (canvas_->has_gl())
    renderer_ = platform::GlRenderer::create(log, &platform::WebCanvas::gl_proc, glyphs,
                                             {.grid_max_gem_triangles = platform::GridPassConfig::kNoSlab});
  log.write("cubepaint " + std::to_string(canvas_->width()) + "x" + std::to_string(canvas_->height()) +
                " in the browser, region " + options_.region +
                (options_.verbose ? "" : " (?verbose shows every log line)"),
            engine::Severity::notice);
  const bool simulated = options_.simulate.has_value();
  frame_log_ = std::make_unique<drive::FrameLog>(log, simulated ? std::string() : options_.frame_log);
  if (simulated && !options_.frame_log.empty())
    log.write("frame log '" + options_.frame_log + "' not written: a simulated run has no wall-clock figures",
              engine::Severity::warning);

  // No pictures of the player's own in a page: nothing is dropped into it.
  scenes::register_scenes(world_, {.region = options_.region, .levels_dir = options_.levels_dir, .dev = options_.dev});
  int scene = scenes::scene_index(options_.scene);
  world_.load_scene(scene < 0 ? scenes::kGameScene : scene);

  context_.screenshot = [this](const std::string& path) {
    if (!renderer_) {
      world_.log().write("screenshot '" + path + "' skipped: rendering is off", engine::Severity::warning);
      return false;
    }
    shots_.push_back(path);
    return true;
  };
  context_.quit = [this] { quit_ = true; };
  return true;
}

void WebGame::frame() {
  if (ended_) return;
  const bool simulated = options_.simulate.has_value();
  if (quit_ || (options_.frames && frame_ >= *options_.frames) ||
      (simulated && frame_ >= std::lround(*options_.simulate / options_.dt))) {
    end();
    return;
  }
  canvas_->pump();
  const double now_ms = page_ms();
  context_.real_time = simulated ? double(frame_) * options_.dt : (now_ms - start_ms_) / 1000;
  for (auto& d : drivers_.drivers) d->before_frame(world_, context_);
  const float dt = simulated ? float(options_.dt) : float(std::clamp((now_ms - last_ms_) / 1000, 0.0, 0.25));
  last_ms_ = now_ms;
  world_.step(dt);
  if (renderer_) {
    // As on the desktop: uncapped, the last frame is finished before the next is drawn.
    if (options_.max_fps) renderer_->finish();
    renderer_->draw(world_);
    for (const std::string& path : shots_)
      world_.log().write("screenshot '" + path + "' not written: a page writes no files (take one with the browser)",
                         engine::Severity::warning);
    shots_.clear();
    frame_log_->frame(frame_, context_.real_time, now_ms - last_frame_ms_, frame_cost(renderer_->stats()));
    last_frame_ms_ = now_ms;
    // Wall-clock figures stay out of simulated runs, whose logs must repeat exactly.
    if (!first_drawn_ && !simulated) {
      first_drawn_ = true;
      renderer_->finish();
      first_frame_ms_ = page_ms();
      world_.log().write("first frame drawn " + std::to_string(std::lround(first_frame_ms_)) +
                             " ms after the page began loading (" + std::to_string(renderer_->draw_calls()) +
                             " draw calls)",
                         engine::Severity::notice);
      cpweb_page_write("cubepaint-first-frame", std::to_string(std::lround(first_frame_ms_)).c_str());
    }
  }
  ++frame_;
  if (page_.dump_at >= 0 && !dumped_ && world_.time().game_time >= page_.dump_at) {
    dumped_ = true;
    write_page_state();
  }
}

void WebGame::redraw() {
  if (!ended_) {
    frame();
  } else if (renderer_) {
    canvas_->pump();
    renderer_->draw(world_);
  }
}

void WebGame::write_page_state() {
  cpweb_page_write("cubepaint-dump", dump().c_str());
  cpweb_page_write("cubepaint-host-log", host_log().c_str());
  cpweb_page_write("cubepaint-log", log_text().c_str());
  if (!options_.record_script.empty())
    cpweb_page_write("cubepaint-recorded-script", file_text(options_.record_script).c_str());
}

void WebGame::end() {
  ended_ = true;
  emscripten_cancel_main_loop();
  frame_log_->finish(first_frame_ms_);
  if (frame_log_->on()) {
    frame_log_.reset();  // closes the file
    cpweb_page_write("cubepaint-frame-log", file_text(options_.frame_log).c_str());
  }
  if (page_.dump_at >= 0 && !dumped_) write_page_state();
  world_.log().write("the game has ended", engine::Severity::notice);
  cpweb_page_ended();
}

void WebGame::post(const char* object, const char* method, const char* arg) {
  world_.post_message(object ? object : "", method ? method : "",
                      arg ? engine::MethodArg(std::string(arg)) : engine::MethodArg(std::nullopt));
}

std::string WebGame::host_log() const {
  std::string out;
  for (const std::string& line : host_log_->lines()) out += line + "\n";
  return out;
}

std::string WebGame::log_text() {
  std::string out;
  for (const std::string& line : world_.log().lines()) out += line + "\n";
  return out;
}

char* copy_out(const std::string& s) {
  char* out = static_cast<char*>(std::malloc(s.size() + 1));
  if (out) std::memcpy(out, s.c_str(), s.size() + 1);
  return out;
}

void run_frame(void* game) { static_cast<WebGame*>(game)->frame(); }

// The packaged pictures are decoded: the game starts.
void start_game(void* game) {
  auto* g = static_cast<WebGame*>(game);
  if (!g->start()) {
    cpweb_page_ended();
    return;
  }
  cpweb_page_started(g);
  const Options& o = g->options();
  // Frames at the display's refresh, at a fixed rate on timers, or back to back (uncapped, or a
  // simulation: on timers, which a headless browser's virtual time runs).
  int fps = g->page().timers ? 60 : 0;
  if (o.max_fps) fps = *o.max_fps > 0 ? *o.max_fps : 0;
  emscripten_set_main_loop_arg(&run_frame, g, fps, 0);
  if (o.simulate) emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 0);
  else if (o.max_fps && *o.max_fps == 0) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
}

}  // namespace
}  // namespace app

// The page's calls into the running game (window.cubepaint).
extern "C" {
EMSCRIPTEN_KEEPALIVE void cpweb_game_post(void* game, const char* object, const char* method, const char* arg) {
  static_cast<app::WebGame*>(game)->post(object, method, arg);
}
EMSCRIPTEN_KEEPALIVE char* cpweb_game_dump(void* game) { return app::copy_out(static_cast<app::WebGame*>(game)->dump()); }
EMSCRIPTEN_KEEPALIVE char* cpweb_game_host_log(void* game) {
  return app::copy_out(static_cast<app::WebGame*>(game)->host_log());
}
EMSCRIPTEN_KEEPALIVE char* cpweb_game_log(void* game) { return app::copy_out(static_cast<app::WebGame*>(game)->log_text()); }
EMSCRIPTEN_KEEPALIVE void cpweb_game_redraw(void* game) { static_cast<app::WebGame*>(game)->redraw(); }
EMSCRIPTEN_KEEPALIVE void cpweb_game_quit(void* game) { static_cast<app::WebGame*>(game)->quit(); }
// A line from the page host for the game's log (what the desktop host logs itself).
EMSCRIPTEN_KEEPALIVE void cpweb_game_note(void* game, const char* line) {
  static_cast<app::WebGame*>(game)->note(line ? line : "");
}
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::PageOptions page = app::page_options(args);
  std::string error = page.error;
  app::ParseResult parsed;
  if (error.empty()) {
    parsed = app::parse_options(page.program);
    error = parsed.error.empty() ? app::refused(parsed.given) : parsed.error;
  }
  if (error.empty() && parsed.options.help) error = "the page's options are those of the desktop program (cubepaint --help)";
  if (!error.empty()) {
    cpweb_console(3, ("cubepaint: " + error).c_str());
    cpweb_page_write("cubepaint-error", error.c_str());
    cpweb_page_ended();
    return 2;
  }
  // Lives as long as the page.
  auto* game = new app::WebGame(std::move(parsed.options), std::move(page));
  // The pictures the page ships, and those its options fetched (?levels=).
  platform::BrowserPictures::preload({platform::kWebAssetsRoot, "/page"}, &app::start_game, game);
  return 0;
}
