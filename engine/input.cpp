/*
 * Turns input events into what one frame sees. Held state lasts until its release, while the down
 * and released flags, sums and dropped files gather until end_frame, so a press and release
 * between two frames still shows as both.
 */
#include "engine/input.h"

#include <cmath>
#include <utility>

namespace engine {

void Input::press(Vec2 position) {
  position_ = position;
  if (!held_) down_ = true;
  held_ = true;
}

void Input::move(Vec2 position) { position_ = position; }

void Input::release() {
  if (held_) released_ = true;
  held_ = false;
}

void Input::press_key(int code) {
  // A repeated press of a held key inserts nothing, so it does not count as going down again.
  if (keys_held_.insert(code).second) keys_down_.insert(code);
}

void Input::release_key(int code) { keys_held_.erase(code); }

void Input::release_keys() { keys_held_.clear(); }

void Input::add_scroll(float notches) {
  if (std::isfinite(notches)) scroll_ += notches;
}

void Input::add_pinch(float factor) {
  if (std::isfinite(factor) && factor > 0) pinch_ *= factor;
}

void Input::add_pan(Vec2 pixels) {
  if (std::isfinite(pixels.x) && std::isfinite(pixels.y)) pan_ = pan_ + pixels;
}

void Input::drop_file(std::string path) { dropped_.push_back(std::move(path)); }

void Input::end_frame() {
  scroll_ = 0;
  pinch_ = 1;
  pan_ = {};
  down_ = false;
  released_ = false;
  keys_down_.clear();
  dropped_.clear();
}

}  // namespace engine
