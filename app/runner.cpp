#include "app/runner.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "app/drivers.h"
#include "app/frame_cost.h"
#include "app/services.h"
#include "app/window_memory.h"
#include "drive/frame_log.h"
#include "drive/output_file.h"
#include "drive/scene_dump.h"
#include "engine/printable.h"
#include "engine/services.h"
#include "engine/world.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/ttf_glyphs.h"
#include "platform/sdl/window.h"
#include "scenes/scenes.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A screenshot replaces its file whole, as the dumps do, and never what is not a regular file.
bool write_screenshot(const platform::GlRenderer& renderer, const std::string& path, engine::Log& log) {
  drive::ReplacedFile file(path);
  if (file.ok()) {
    if (std::string error = renderer.save_png(file.temp_path()); !error.empty()) file.fail(error);
  }
  if (file.commit()) return true;
  log.write("screenshot '" + engine::printable(path) + "' not written: it " + file.error(), engine::Severity::warning);
  return false;
}

}  // namespace

int run(const Options& options) {
  const Clock::time_point start = Clock::now();
  const bool simulated = options.simulate.has_value();
  engine::World world;
  bool quit = false;  // set by a driver or by the host's "exitGame"
  // Echo and mirror first, so what the backends say while they start (settings, sound) is seen.
  RunLogs logs = open_logs(options, world);
  if (!logs.error.empty()) {
    std::fprintf(stderr, "cubepaint: %s\n", logs.error.c_str());
    return 2;
  }
  // A bad script stops the run before anything starts.
  DriverSet drivers = make_drivers(options, world);
  if (!drivers.error.empty()) {
    world.log().write("run stopped: " + drivers.error);
    std::fprintf(stderr, "cubepaint: %s\n", drivers.error.c_str());
    return 2;
  }
  world.set_services(make_services(options, world, [&quit] { quit = true; }, {}, logs.host_log));

  platform::WindowConfig window_config;
  window_config.width = options.width;
  window_config.height = options.height;
  window_config.headless = options.headless;
  WindowMemory::restore(window_config, world.settings(), options.size_given);
  platform::SdlWindow window(world.log(), window_config);
  WindowMemory window_memory(world.settings());
  std::unique_ptr<platform::GlRenderer> renderer;
  if (window.has_gl())
    renderer = platform::GlRenderer::create(world.log(), &platform::SdlWindow::gl_proc,
                                            std::make_shared<platform::TtfGlyphs>(world.log()));
  world.screen().width = window.width();
  world.screen().height = window.height();
  world.log().write("cubepaint " + std::to_string(window.width()) + "x" + std::to_string(window.height()) +
                        (window.headless() ? " headless" : "") + ", region " +
                        options.region + (options.verbose ? "" : " (--verbose shows every log line)"),
                    engine::Severity::notice);
  // A frame-rate cap replaces the display's and the game's: no vertical sync, the loop's own
  // pacing (none at 0).
  if (options.max_fps) window.set_vsync(false);
  drive::FrameLog frame_log(world.log(), simulated ? std::string() : options.frame_log);
  if (frame_log.failed()) {
    std::fprintf(stderr, "cubepaint: --frame-log '%s' can't be written (%s)\n",
                 engine::printable(options.frame_log).c_str(), std::strerror(errno));
    return 2;
  }
  if (simulated && !options.frame_log.empty())
    world.log().write("frame log '" + options.frame_log + "' not written: a simulated run has no wall-clock figures",
                      engine::Severity::warning);
  double first_frame_ms = 0;
  Clock::time_point last_frame_start = start;
  const bool unthrottled = window.headless() || options.max_fps.has_value();

  scenes::SceneOptions scene = scene_options(options);
  scene.desktop = true;
  scenes::register_scenes(world, scene);
  int index = scenes::scene_index(options.scene);
  world.load_scene(index < 0 ? scenes::kGameScene : index);

  std::vector<std::string> shots;
  drive::FrameContext frame_context;
  frame_context.screenshot = [&](const std::string& path) {
    if (!renderer) {
      world.log().write("screenshot '" + path + "' skipped: rendering is off", engine::Severity::warning);
      return false;
    }
    shots.push_back(path);
    return true;
  };
  frame_context.quit = [&] { quit = true; };

  // Simulated runs draw only the frames somebody looks at: a window, or a screenshot.
  const bool draw_every_frame = !(simulated && window.headless());
  const long simulated_frames = simulated ? std::lround(*options.simulate / options.dt) : -1;
  double last_time = seconds_since(start);
  bool first_drawn = false;
  for (long frame = 0; !quit; ++frame) {
    if (options.frames && frame >= *options.frames) break;
    if (simulated && frame >= simulated_frames) break;
    if (!window.pump(world)) break;
    const double now = seconds_since(start);
    const Clock::time_point frame_start = Clock::now();
    frame_context.real_time = simulated ? double(frame) * options.dt : now;
    window_memory.frame(window, frame_context.real_time);
    for (auto& d : drivers.drivers) d->before_frame(world, frame_context);
    // Simulated time waits for the downloads under way, which take real time, so a scripted
    // run's results come at the same simulated time on any machine.
    if (simulated) world.downloader().finish_in_flight();
    const float dt = simulated ? float(options.dt) : float(std::clamp(now - last_time, 0.0, 0.25));
    last_time = now;
    world.step(dt);
    if (renderer && (draw_every_frame || !shots.empty())) {
      // Where nothing waits for a frame to be shown, the last one is finished before the next is
      // drawn: frames can't pile up in the driver, and a frame's step still ran beside the last
      // one's drawing.
      if (unthrottled) renderer->finish();
      renderer->draw(world);
      for (const std::string& path : shots)
        if (!write_screenshot(*renderer, path, world.log())) frame_context.output_failed = true;
      shots.clear();
      window.present();
      frame_log.frame(frame, now, std::chrono::duration<double, std::milli>(frame_start - last_frame_start).count(),
                      frame_cost(renderer->stats()));
      last_frame_start = frame_start;
      // Wall-clock figures stay out of simulated runs, whose logs must repeat exactly.
      if (!first_drawn && !simulated) {
        first_drawn = true;
        renderer->finish();
        first_frame_ms = seconds_since(start) * 1000;
        world.log().write("first frame drawn after " + std::to_string(std::lround(first_frame_ms)) +
                          " ms (" + std::to_string(renderer->draw_calls()) + " draw calls)");
      }
    }
    if (!simulated) {
      const int rate = options.max_fps ? (*options.max_fps > 0 ? *options.max_fps : -1) : world.time().target_frame_rate;
      if (rate > 0) {
        const double next = now + 1.0 / rate;
        const double wait = next - seconds_since(start);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
      }
    }
  }

  window_memory.flush(window);
  frame_log.finish(first_frame_ms);
  if (!options.screenshot.empty()) {
    if (renderer) {
      // The final state, drawn once more: the same picture as the last frame.
      renderer->draw(world);
      if (write_screenshot(*renderer, options.screenshot, world.log()))
        world.log().write("screenshot written: " + options.screenshot, engine::Severity::notice);
      else
        frame_context.output_failed = true;
    } else {
      world.log().write("screenshot '" + options.screenshot + "' skipped: rendering is off", engine::Severity::warning);
    }
  }
  if (!options.dump.empty() && !drive::write_scene_dump(world, world.time().real_time, options.dump))
    frame_context.output_failed = true;
  // Each file that could not be written has said so once, in the log and on the terminal.
  return frame_context.output_failed || frame_log.failed() || logs.failed(world) ? 1 : 0;
}

}  // namespace app
