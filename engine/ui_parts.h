#pragma once
// Small builders for UI trees, shared by the scenes and the desktop host's overlays.
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine::ui {

// An object under `parent` with a RectElement anchored at anchor_min..anchor_max, grown by `size`,
// its pivot offset by `offset` (canvas units).
SceneObject& box(World& w, SceneObject& parent, std::string name, Vec2 anchor_min, Vec2 anchor_max, Vec2 size,
                 Vec2 offset = {});
// A box filling its parent.
SceneObject& fill(World& w, SceneObject& parent, std::string name);
// Adds a tinted Image (a plain rectangle until it gets a sprite); `blocks` makes it take the pointer.
Image& image(SceneObject& o, Color c, bool blocks = true);
// Adds a Text to `o`.
Text& text(SceneObject& o, std::string s, int size, Color c);
// A child "Label" filling `parent`, with a Text.
Text& label(World& w, SceneObject& parent, std::string s, int size, Color c);
// A root canvas object filling the screen.
SceneObject& canvas(World& w, std::string name, int sort_order);
// A coloured button with a caption, running `on_click` when pressed.
Button& button(World& w, SceneObject& parent, std::string name, std::string caption, Vec2 anchor, Vec2 size,
               Vec2 offset, Color c, std::function<void()> on_click);

// --- layout that follows the window, in canvas units (the game's density-independent unit)
// Size of the canvas above `o` in canvas units (the window when there is none).
Vec2 canvas_units(const SceneObject& o);

struct Placement {
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 size{};    // added to the anchor box
  Vec2 offset{};  // of the pivot from its anchor point
  Vec2 pivot{0.5f, 0.5f};
};

// Puts `o`'s RectElement (and local position) where `p` says; nothing when it is there already.
void place(SceneObject& o, const Placement& p);
// Anchored at one point: the common case of a fixed-size element.
inline Placement at(Vec2 anchor, Vec2 size, Vec2 offset = {},
                    Vec2 pivot = {0.5f, 0.5f}) {
  return {anchor, anchor, size, offset, pivot};
}

}  // namespace engine::ui
