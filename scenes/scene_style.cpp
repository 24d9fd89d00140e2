/*
 * Builds the two kinds of button the screens share. Each is a coloured box with a white caption or
 * icon in a child and a Button component, returned with nothing bound, so the caller binds the
 * press and can reach the child by its name.
 */
#include "scenes/scene_style.h"

#include "engine/ui.h"
#include "engine/ui_parts.h"

namespace scenes::style {

engine::SceneObject& labelled_button(engine::World& w, engine::SceneObject& parent, std::string name,
                                     const std::string& caption, engine::Vec2 anchor, engine::Vec2 size,
                                     engine::Vec2 offset, engine::Color c, int font) {
  namespace ui = engine::ui;
  // The one anchor serves as both corners, so the box keeps `size` instead of stretching with its
  // parent.
  auto& b = ui::box(w, parent, std::move(name), anchor, anchor, size, offset);
  ui::image(b, c);
  ui::text(ui::fill(w, b, "Label"), caption, font, kWhite);
  b.add<engine::Button>();
  return b;
}

engine::SceneObject& icon_button(engine::World& w, engine::SceneObject& parent, std::string name,
                                 std::shared_ptr<engine::Sprite> icon, engine::Vec2 anchor, engine::Vec2 size,
                                 engine::Vec2 offset, engine::Color c) {
  namespace ui = engine::ui;
  auto& b = ui::box(w, parent, std::move(name), anchor, anchor, size, offset);
  ui::image(b, c);
  // The icon keeps its own proportions inside a margin.
  auto& picture = ui::image(ui::box(w, b, "Icon", {0, 0}, {1, 1}, {-14, -14}), kWhite, false);
  // The box is 14 units smaller on each axis: a 52 by 52 button leaves 38 by 38.
  picture.sprite = std::move(icon);
  picture.preserve_aspect = true;
  b.add<engine::Button>();
  return b;
}

}  // namespace scenes::style
