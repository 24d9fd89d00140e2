#pragma once
// Small builders for the UI of the game scene and the desktop interstitial card.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace app::ui {

// An object under `parent` with a RectElement anchored at anchor_min..anchor_max, grown by `size`,
// its pivot offset by `offset` (canvas units).
engine::SceneObject& box(engine::World& w, engine::SceneObject& parent, std::string name, engine::Vec2 anchor_min,
                         engine::Vec2 anchor_max, engine::Vec2 size, engine::Vec2 offset = {});
// A box filling its parent.
engine::SceneObject& fill(engine::World& w, engine::SceneObject& parent, std::string name);
// Adds a tinted Image; `blocks` makes it take the pointer.
engine::Image& image(engine::SceneObject& o, engine::Color c, bool blocks = true);
// Adds a Text.
engine::Text& text(engine::SceneObject& o, std::string s, int size, engine::Color c);
// A root canvas object filling the screen.
engine::SceneObject& canvas(engine::World& w, std::string name, int sort_order);

}  // namespace app::ui
