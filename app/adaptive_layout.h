#pragma once
// Layout that follows the window: a screen builder hands over a function that places its
// elements for the canvas size (in canvas units, the game's density-independent unit); it runs at
// creation, whenever the screen is shown and every frame after, so a resize re-lays it at once.
// `place` writes only what changed.
#include <functional>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace app {

// Size of the canvas above `o` in canvas units (the window when there is none).
engine::Vec2 canvas_units(const engine::SceneObject& o);

struct Placement {
  engine::Vec2 anchor_min{0.5f, 0.5f};
  engine::Vec2 anchor_max{0.5f, 0.5f};
  engine::Vec2 size{};    // added to the anchor box
  engine::Vec2 offset{};  // of the pivot from its anchor point
  engine::Vec2 pivot{0.5f, 0.5f};
};

// Puts `o`'s RectElement (and local position) where `p` says; nothing when it is there already.
void place(engine::SceneObject& o, const Placement& p);
// Anchored at one point: the common case of a fixed-size element.
inline Placement at(engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset = {},
                    engine::Vec2 pivot = {0.5f, 0.5f}) {
  return {anchor, anchor, size, offset, pivot};
}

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

}  // namespace app
