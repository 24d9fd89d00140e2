/*
 * Creates UI objects in a world and attaches their components, with one general rectangle builder
 * underneath and thin helpers for stretching, pictures and text. The helpers return references to
 * what they added, so a caller can go on to set a sprite, an alignment or children.
 */
#include "app/ui_parts.h"

namespace app::ui {

// The offset travels as the object's local position, while anchors and size go to its RectElement.
engine::SceneObject& box(engine::World& w, engine::SceneObject& parent, std::string name, engine::Vec2 anchor_min,
                         engine::Vec2 anchor_max, engine::Vec2 size, engine::Vec2 offset) {
  engine::ObjectDesc desc;
  desc.parent = &parent;
  desc.position = {offset.x, offset.y, 0};
  auto& o = w.create(std::move(name), desc);
  o.add<engine::RectElement>([&](engine::RectElement& r) {
    r.anchor_min = anchor_min;
    r.anchor_max = anchor_max;
    r.size = size;
  });
  return o;
}

// Anchors at opposite corners with zero added size keep the box equal to its parent, even when
// that is resized.
engine::SceneObject& fill(engine::World& w, engine::SceneObject& parent, std::string name) {
  return box(w, parent, std::move(name), {0, 0}, {1, 1}, {0, 0});
}

engine::Image& image(engine::SceneObject& o, engine::Color c, bool blocks) {
  return o.add<engine::Image>([&](engine::Image& i) {
    i.color = c;
    i.raycast_target = blocks;
  });
}

engine::Text& text(engine::SceneObject& o, std::string s, int size, engine::Color c) {
  return o.add<engine::Text>([&](engine::Text& t) {
    t.text = std::move(s);
    t.font_size = size;
    t.color = c;
  });
}

// Made without a parent, so it is a root, and its rectangle is stretched like that of fill().
engine::SceneObject& canvas(engine::World& w, std::string name, int sort_order) {
  auto& root = w.create(std::move(name));
  root.add<engine::RectElement>([](engine::RectElement& r) {
    r.anchor_min = {0, 0};
    r.anchor_max = {1, 1};
    r.size = {0, 0};
  });
  root.add<engine::Canvas>([&](engine::Canvas& c) { c.sort_order = sort_order; });
  return root;
}

}  // namespace app::ui
