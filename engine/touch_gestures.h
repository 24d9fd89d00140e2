#pragma once
// Fingers on a touch screen turned into the game's input: the first finger down drives the
// primary pointer; a second finger makes the touch a pinch (the pointer is let go where it is, the
// spread of the first two fingers zooms and their midpoint pans) until every finger is up.
// Backends feed it finger events in screen pixels, y up.
#include <vector>

#include "engine/math.h"
#include "engine/input.h"

namespace engine {

class TouchGestures {
 public:
  void down(Input& input, long finger, Vec2 at);
  void move(Input& input, long finger, Vec2 at);
  void up(Input& input, long finger);
  // Fingers on the screen now.
  size_t fingers() const { return fingers_.size(); }

 private:
  struct Finger {
    long id;
    Vec2 at;
  };
  float spread() const;     // distance between the first two fingers, pixels
  Vec2 midpoint() const;    // halfway between them
  long pointer_ = -1;       // the finger that drives the pointer
  std::vector<Finger> fingers_;
  bool pinching_ = false;   // two fingers went down; ends when every finger is up
};

}  // namespace engine
