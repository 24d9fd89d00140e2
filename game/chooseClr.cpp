/*
 * Copies the pressed palette button's colour and text to the pen, the displays and the marker
 * object. The text decides which cubes the pen may paint, and the colour is what drawanim gives to
 * new gems.
 */
#include "game/chooseClr.h"

#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "game/gamemanager.h"

namespace game {

namespace {
const engine::Text* label_of_button(const engine::SceneObject& button) {
  auto* face = button.child(0);
  return face ? face->get<engine::Text>() : nullptr;
}
}  // namespace

void chooseClr::applyclr() {
  auto* img = object().get<engine::Image>();
  auto* label = label_of_button(object());
  // Both parts are checked before anything changes, so an incomplete button leaves the previous
  // colour and number active together.
  if (!img || !label) {
    world().log().write("palette button '" + object().name() + "' has no image or label", engine::Severity::warning);
    return;
  }
  if (auto* pen = world().find_first<PenController>()) {
    pen->activeColor = img->color;
    // PenController compares this text with the cube's label exactly.
    pen->activeNumber = label->text;
  }
  if (auto* gm = gamemanager::instance.get()) {
    if (auto* show = gm->showActiveColor.get()) show->color = img->color;
    if (auto* number = gm->showActiveNumber.get()) number->text = label->text;
  }
  if (auto* marker = world().find_with_tag("pengem"))
    if (auto* r = marker->get<engine::MeshRenderer>()) r->color = img->color;
}

std::span<const engine::Method> chooseClr::methods() const {
  static const engine::Method table[] = {{"applyclr", &chooseClr::applyclr}};
  return table;
}

}  // namespace game
