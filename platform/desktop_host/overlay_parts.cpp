/*
 * Builds overlay pieces in layers: box creates an object with its rectangle, fill is a box
 * stretched over its parent, and label and button put components on top of those.
 */
#include "platform/desktop_host/overlay_parts.h"

namespace platform::overlay {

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

engine::SceneObject& fill(engine::World& w, engine::SceneObject& parent, std::string name) {
  // Anchors spanning the whole parent with a zero size add nothing to it, so the rectangle follows
  // the parent's size.
  return box(w, parent, std::move(name), {0, 0}, {1, 1}, {0, 0});
}

engine::Image& image(engine::SceneObject& o, engine::Color c, bool blocks) {
  return o.add<engine::Image>([&](engine::Image& i) {
    i.color = c;
    i.raycast_target = blocks;
  });
}

engine::Text& label(engine::World& w, engine::SceneObject& parent, std::string s, int size, engine::Color c) {
  auto& o = fill(w, parent, "Label");
  return o.add<engine::Text>([&](engine::Text& t) {
    t.text = std::move(s);
    t.font_size = size;
    t.color = c;
  });
}

engine::Button& button(engine::World& w, engine::SceneObject& parent, std::string name, std::string caption,
                       engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset, engine::Color c,
                       std::function<void()> on_click) {
  // Passing one anchor as both minimum and maximum spans no part of the parent, so size is the
  // button's full size whatever the parent measures.
  auto& o = box(w, parent, std::move(name), anchor, anchor, size, offset);
  // blocks keeps its default of true here, so the coloured rectangle takes the pointer.
  image(o, c);
  label(w, o, std::move(caption), 26, {1, 1, 1, 1});
  auto& b = o.add<engine::Button>();
  b.bind(std::move(on_click));
  return b;
}

}  // namespace platform::overlay
