#pragma once
// The interface's pictures (assets/ui/*.png), as sprites named after their file so that the
// language manager finds their same-named Chinese twins.
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace scenes {

// assets/ui/<name>.png as a sprite named `name`; null when it can't be loaded (logged by the store).
std::shared_ptr<engine::Sprite> ui_picture(engine::World& w, const std::string& name);

// Makes `button` a picture button: a child "Face" shows the picture `name`, and the button's
// highlighted, pressed and disabled sprites (name_hover, name_down, name_off) show on that face.
// Adds nothing and returns false when the picture is missing, so the caller can draw a plain one.
bool picture_button(engine::World& w, engine::SceneObject& button, const std::string& name);

}  // namespace scenes
