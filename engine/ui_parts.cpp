/*
 * Builds UI objects from a few composable steps. box creates a child object with its RectElement;
 * fill, label and button build on it, while image and text add a component to an object that
 * exists already. canvas makes a root with no parent. canvas_units and place serve layouts worked
 * out again as the window changes.
 */
#include "engine/ui_parts.h"

namespace engine::ui {

SceneObject& box(World& w, SceneObject& parent, std::string name, Vec2 anchor_min,
                         Vec2 anchor_max, Vec2 size, Vec2 offset) {
  ObjectDesc desc;
  desc.parent = &parent;
  desc.position = {offset.x, offset.y, 0};
  auto& o = w.create(std::move(name), desc);
  o.add<RectElement>([&](RectElement& r) {
    r.anchor_min = anchor_min;
    r.anchor_max = anchor_max;
    r.size = size;
  });
  return o;
}

SceneObject& fill(World& w, SceneObject& parent, std::string name) {
  return box(w, parent, std::move(name), {0, 0}, {1, 1}, {0, 0});
}

Image& image(SceneObject& o, Color c, bool blocks) {
  return o.add<Image>([&](Image& i) {
    i.color = c;
    i.raycast_target = blocks;
  });
}

Text& text(SceneObject& o, std::string s, int size, Color c) {
  return o.add<Text>([&](Text& t) {
    t.text = std::move(s);
    t.font_size = size;
    t.color = c;
  });
}

Text& label(World& w, SceneObject& parent, std::string s, int size, Color c) {
  return text(fill(w, parent, "Label"), std::move(s), size, c);
}

SceneObject& canvas(World& w, std::string name, int sort_order) {
  auto& root = w.create(std::move(name));
  root.add<RectElement>([](RectElement& r) {
    r.anchor_min = {0, 0};
    r.anchor_max = {1, 1};
    r.size = {0, 0};
  });
  root.add<Canvas>([&](Canvas& c) { c.sort_order = sort_order; });
  return root;
}

Button& button(World& w, SceneObject& parent, std::string name, std::string caption, Vec2 anchor, Vec2 size,
               Vec2 offset, Color c, std::function<void()> on_click) {
  // Passing the anchor as both corners shrinks the anchor box to a point, so size is the button's
  // whole size and not growth over the parent.
  auto& o = box(w, parent, std::move(name), anchor, anchor, size, offset);
  image(o, c);
  label(w, o, std::move(caption), 26, {1, 1, 1, 1});
  auto& b = o.add<Button>();
  b.bind(std::move(on_click));
  return b;
}

Vec2 canvas_units(const SceneObject& o) {
  const auto& s = o.world().screen();
  float scale = o.rect() ? o.rect()->scale() : 1;
  // The negated test also catches NaN, which would pass a plain scale <= 0 check and spoil the
  // divisions below. A 1920 by 1080 screen at scale 2 gives 960 by 540 units.
  if (!(scale > 0)) scale = 1;
  return {float(s.width) / scale, float(s.height) / scale};
}

void place(SceneObject& o, const Placement& p) {
  auto* r = o.rect();
  if (!r) return;
  if (r->anchor_min != p.anchor_min) r->anchor_min = p.anchor_min;
  if (r->anchor_max != p.anchor_max) r->anchor_max = p.anchor_max;
  if (r->size != p.size) r->size = p.size;
  if (r->pivot != p.pivot) r->pivot = p.pivot;
  Vec3 local = o.local_position();
  // A Placement has no depth, so the object's current z is carried over.
  Vec3 want{p.offset.x, p.offset.y, local.z};
  if (local != want) o.set_local_position(want);
}

}  // namespace engine::ui
