#pragma once
// Layout that follows the window: a screen builder hands over a function that places its
// elements for the canvas size (in canvas units, the game's density-independent unit); it runs at
// creation, whenever the screen is shown and every frame after, so a resize re-lays it at once.
// `place` writes only what changed.
#include <functional>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_parts.h"

namespace helps {

class AdaptiveLayout : public engine::ComponentOf<AdaptiveLayout> {
 public:
  std::function<void(engine::SceneObject& self, engine::Vec2 units)> arrange;
  void on_create() override { run(); }
  void on_enable() override { run(); }
  void on_frame() override { run(); }

 private:
  void run();
};

// Keeps a bottom- or top-anchored element `pixels` window pixels tall, whatever the canvas
// scale: the palette bar is the pen's 200-pixel band, not a share of the screen.
class PixelHeight : public engine::ComponentOf<PixelHeight> {
 public:
  float pixels = 0;
  void on_create() override { apply(); }
  void on_frame() override { apply(); }

 private:
  void apply();
};

}  // namespace helps
