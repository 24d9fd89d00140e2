/*
 * Keeps the fingers in the order they landed, so entries 0 and 1 are the pair whose spread and
 * midpoint are measured. Touches and lifts edit that list and press or release the pointer. A move
 * compares the pair before and after the step and reports the difference as zoom and pan.
 */
#include "engine/touch_gestures.h"

#include <cmath>

namespace engine {

void TouchGestures::down(Input& input, long finger, Vec2 at) {
  for (const Finger& f : fingers_)
    if (f.id == finger) return;  // a repeated down of a finger already down
  fingers_.push_back({finger, at});
  if (fingers_.size() == 1 && !pinching_) {
    pointer_ = finger;
    input.press(at);
  } else if (fingers_.size() == 2) {
    // Already -1 when a finger is replaced during a pinch, so no second release is sent.
    if (pointer_ >= 0) input.release();
    pointer_ = -1;
    pinching_ = true;
  }
}

void TouchGestures::move(Input& input, long finger, Vec2 at) {
  float before = spread();
  Vec2 middle = midpoint();
  for (Finger& f : fingers_)
    if (f.id == finger) f.at = at;
  if (pinching_) {
    float after = spread();
    // The guard keeps a near-zero spread out of the ratio; 100 to 150 pixels gives 1.5.
    if (before > 1 && after > 1) input.add_pinch(after / before);
    // Both fingers moving together drag the view.
    if (fingers_.size() >= 2) input.add_pan(midpoint() - middle);
  } else if (finger == pointer_) {
    input.move(at);
  }
}

void TouchGestures::up(Input& input, long finger) {
  std::erase_if(fingers_, [&](const Finger& f) { return f.id == finger; });
  if (finger == pointer_) {
    pointer_ = -1;
    input.release();
  }
  if (fingers_.empty()) pinching_ = false;
}

Vec2 TouchGestures::midpoint() const {
  if (fingers_.size() < 2) return {};
  return (fingers_[0].at + fingers_[1].at) * 0.5f;
}

float TouchGestures::spread() const {
  if (fingers_.size() < 2) return 0;
  Vec2 d = fingers_[0].at - fingers_[1].at;
  return std::sqrt(d.x * d.x + d.y * d.y);
}

}  // namespace engine
