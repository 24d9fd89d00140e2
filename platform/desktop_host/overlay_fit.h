#pragma once
// Keeps an overlay's card inside the window: its authored size, narrowed (or lowered) where the
// window is smaller, so at least `margin` of the window shows on each side. Runs every frame, so a
// resize while the card is up narrows or widens it at once; what is inside it follows its anchors.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace platform {

class OverlayFit : public engine::ComponentOf<OverlayFit> {
 public:
  engine::Vec2 most{};  // the card's size where the window has room, canvas units
  float margin = 0;     // canvas units kept clear on each side

  void on_frame() override { apply(); }
  void apply();
};

// Gives `card` its size for the window now and keeps it fitted from then on.
void fit_in_window(engine::SceneObject& card, engine::Vec2 most, float margin);

}  // namespace platform
