/*
 * Copies size and fullscreen from the settings into a window config, then keeps the settings in
 * step with the window. frame() samples the window and stores a state once it has held for
 * kSettle, while flush() stores a difference at once. The first frame() takes the baseline both
 * compare against, so flush() before it writes nothing.
 */
#include "app/window_memory.h"

namespace app {

namespace {

constexpr int kSmallest = 320, kLargest = 16384;
constexpr double kSettle = 0.5;  // seconds a state holds before it is stored

}  // namespace

void WindowMemory::restore(platform::WindowConfig& config, const engine::SettingsStore& settings, bool size_given) {
  config.fullscreen = settings.get(kFullscreenKey, 0) != 0;
  if (size_given) return;
  // A missing key reads as 0 and fails the range check, so the config keeps its own size.
  const int w = settings.get(kWidthKey, 0), h = settings.get(kHeightKey, 0);
  if (w >= kSmallest && w <= kLargest && h >= kSmallest && h <= kLargest) {
    config.width = w;
    config.height = h;
  }
}

WindowMemory::State WindowMemory::of(const platform::SdlWindow& window) {
  return {window.windowed_width(), window.windowed_height(), window.fullscreen()};
}

void WindowMemory::store(const State& s) {
  if (s.width != stored_.width) settings_.set(kWidthKey, s.width);
  if (s.height != stored_.height) settings_.set(kHeightKey, s.height);
  if (s.fullscreen != stored_.fullscreen) settings_.set(kFullscreenKey, s.fullscreen ? 1 : 0);
  stored_ = s;
}

void WindowMemory::frame(const platform::SdlWindow& window, double real_time) {
  const State now = of(window);
  if (!started_) {
    // What the window opened with needs no storing.
    stored_ = pending_ = now;
    since_ = real_time;
    started_ = true;
    return;
  }
  // Changes at 1.0 s and 1.3 s restart the wait, so the store comes from 1.8 s on.
  if (now != pending_) {
    pending_ = now;
    since_ = real_time;
  }
  if (pending_ != stored_ && real_time - since_ >= kSettle) store(pending_);
}

void WindowMemory::flush(const platform::SdlWindow& window) {
  if (!started_) return;
  const State now = of(window);
  if (now != stored_) store(now);
}

}  // namespace app
