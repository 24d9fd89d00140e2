/*
 * Loads interface pictures by name and dresses buttons in them: picture_button fetches its normal
 * face and three state sprites through ui_picture, one file each.
 */
#include "scenes/ui_pictures.h"

#include "engine/ui.h"
#include "engine/ui_parts.h"

namespace scenes {

std::shared_ptr<engine::Sprite> ui_picture(engine::World& w, const std::string& name) {
  auto texture = w.resources().load_texture("ui/" + name + ".png");
  if (!texture) return nullptr;
  return std::make_shared<engine::Sprite>(engine::Sprite{.name = name, .texture = texture, .rect = {}});
}

bool picture_button(engine::World& w, engine::SceneObject& button, const std::string& name) {
  auto normal = ui_picture(w, name);
  if (!normal) return false;
  auto& face = engine::ui::fill(w, button, "Face");
  auto& image = engine::ui::image(face, {1, 1, 1, 1});
  image.sprite = normal;
  // Only the normal picture is required: a state picture that fails to load leaves its sprite
  // null, and the button is still made.
  button.add<engine::Button>([&](engine::Button& b) {
    b.transition = engine::Button::Transition::sprite_swap;
    b.target_image = &image;
    b.highlighted_sprite = ui_picture(w, name + "_hover");
    b.pressed_sprite = ui_picture(w, name + "_down");
    b.disabled_sprite = ui_picture(w, name + "_off");
  });
  return true;
}

}  // namespace scenes
