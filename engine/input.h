#pragma once
// The primary pointer and the keys, as the world's frames see them.
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/math.h"

namespace engine {

// Primary pointer (first touch or left mouse button) and keys. Backends and tests feed it between
// frames; components read it during a frame. Screen positions are pixels, y up from the bottom.
class Input {
 public:
  bool pointer_down() const { return down_; }        // went down during this frame
  bool pointer_held() const { return held_; }        // is down in this frame
  bool pointer_released() const { return released_; }  // went up during this frame
  Vec2 pointer_position() const { return position_; }
  bool key_down(int code) const { return keys_down_.count(code) > 0; }  // went down this frame
  bool key_held(int code) const { return keys_held_.count(code) > 0; }
  // Wheel notches turned during this frame: positive away from the player (scroll up, zoom in).
  float scroll() const { return scroll_; }
  // Change of a two-finger spread during this frame, as a factor: above 1 the fingers moved apart.
  float pinch() const { return pinch_; }
  // Screen pixels the view was dragged by during this frame (two fingers, or the right or middle
  // mouse button), y up; the primary pointer takes no part.
  Vec2 pan() const { return pan_; }
  // Paths of the files dropped on the window during this frame, in the order they came.
  const std::vector<std::string>& dropped_files() const { return dropped_; }

  // Feeding (backends, scripts, tests). Key codes are in engine/keys.h.
  void press(Vec2 position);
  void move(Vec2 position);
  void release();
  void press_key(int code);
  void release_key(int code);
  void release_keys();  // every held key, as when the window loses the keyboard
  void add_scroll(float notches);
  void add_pinch(float factor);  // factors of one frame multiply; non-positive ones are ignored
  void add_pan(Vec2 pixels);     // moves of one frame add up; non-finite ones are ignored
  void drop_file(std::string path);
  // Called by the world at the end of every frame: clears the went-down/went-up flags, the
  // wheel, the pinch, the pan and the dropped files.
  void end_frame();

 private:
  bool down_ = false, held_ = false, released_ = false;
  Vec2 position_;
  float scroll_ = 0, pinch_ = 1;
  Vec2 pan_;
  std::unordered_set<int> keys_down_, keys_held_;
  std::vector<std::string> dropped_;
};

}  // namespace engine
