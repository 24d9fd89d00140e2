#pragma once
// The window's size and fullscreen, remembered in the settings for the next run.
#include "engine/services.h"
#include "platform/sdl/window.h"

namespace app {

class WindowMemory {
 public:
  static constexpr const char* kWidthKey = "window_width";
  static constexpr const char* kHeightKey = "window_height";
  static constexpr const char* kFullscreenKey = "window_fullscreen";

  // `config` with the remembered fullscreen and, unless the command line named a size, the
  // remembered size (a size outside 320 to 16384 pixels is left out).
  static void restore(platform::WindowConfig& config, const engine::SettingsStore& settings, bool size_given);

  explicit WindowMemory(engine::SettingsStore& settings) : settings_(settings) {}
  // Called every frame: stores the window's state once it has held still for half a second (a
  // drag of the window's edge is one change, not one a frame).
  void frame(const platform::SdlWindow& window, double real_time);
  // Stores what has not been stored yet (at exit).
  void flush(const platform::SdlWindow& window);

 private:
  struct State {
    int width = 0, height = 0;
    bool fullscreen = false;
    bool operator==(const State&) const = default;
  };
  static State of(const platform::SdlWindow& window);
  void store(const State& s);

  engine::SettingsStore& settings_;
  bool started_ = false;
  State stored_, pending_;
  double since_ = 0;
};

}  // namespace app
