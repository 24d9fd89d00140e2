#include "engine/services.h"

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
  if (keys_held_.insert(code).second) keys_down_.insert(code);
}

void Input::release_key(int code) { keys_held_.erase(code); }

void Input::end_frame() {
  down_ = false;
  released_ = false;
  keys_down_.clear();
}

}  // namespace engine
