#pragma once
// Clocks and screen state, owned by the world.

namespace engine {

struct Time {
  float delta = 0;             // game time of this frame: real_delta * time_scale
  float real_delta = 0;        // unscaled time of this frame
  float fixed_delta = 0.02f;   // physics step
  float time_scale = 1;        // 0 stops game time, never real time
  double game_time = 0;        // game seconds since the world started
  double real_time = 0;        // real seconds since the world started
  long frame = 0;              // frames run so far
  int target_frame_rate = 60;  // what the desktop loop aims for; -1 = as fast as possible
};

// A local calendar date.
struct Date {
  int year = 1970, month = 1, day = 1;
};

enum class Orientation { landscape_left, landscape_right, portrait, portrait_upside_down, auto_rotation };

struct Screen {
  int width = 1280;
  int height = 720;
  Orientation orientation = Orientation::landscape_left;
};

}  // namespace engine
