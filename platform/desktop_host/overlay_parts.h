#pragma once
// Small UI builders for the desktop host's overlays.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace platform::overlay {

// An object under `parent` anchored at anchor_min..anchor_max, grown by `size`, pivot offset by
// `offset` (canvas units).
engine::SceneObject& box(engine::World& w, engine::SceneObject& parent, std::string name, engine::Vec2 anchor_min,
                         engine::Vec2 anchor_max, engine::Vec2 size, engine::Vec2 offset = {});
// A box filling its parent.
engine::SceneObject& fill(engine::World& w, engine::SceneObject& parent, std::string name);
// Adds a tinted rectangle; `blocks` makes it take the pointer.
engine::Image& image(engine::SceneObject& o, engine::Color c, bool blocks = true);
// A text filling `parent`.
engine::Text& label(engine::World& w, engine::SceneObject& parent, std::string s, int size, engine::Color c);
// A coloured button with a label, running `on_click` when pressed.
engine::Button& button(engine::World& w, engine::SceneObject& parent, std::string name, std::string caption,
                       engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset, engine::Color c,
                       std::function<void()> on_click);

}  // namespace platform::overlay
