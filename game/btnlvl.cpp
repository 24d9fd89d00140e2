/*
 * Switches to the level of the pressed button. The old grid builder and its palette buttons go
 * first, then a new builder receives the picture, the pen returns to its start position and gamrun
 * lets it steer.
 */
#include "game/btnlvl.h"

#include "engine/object.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "game/Spawner.h"
#include "game/gamemanager.h"
#include "game/screen_ads.h"

namespace game {

void btnlvl::instLvl() {
  auto* pen = world().find_first<PenController>();
  if (pen)
    if (auto* c0 = pen->object().child(0)) c0->set_active(true);
  auto* gm = gamemanager::instance.get();
  if (auto* old = world().find_with_tag("spawn")) {
    world().destroy(*old);
    // The new builder adds its palette buttons to this same container, so the old level's buttons
    // must not stay in it.
    if (auto* content = gm ? gm->contentScrl.get() : nullptr)
      for (size_t i = 0; i < content->child_count(); ++i) world().destroy(*content->child(i));
  }
  if (auto* tmpl = gm ? gm->spaawner.get() : nullptr) {
    auto& copy = world().instantiate(*tmpl, {.position = tmpl->position(), .rotation = engine::Quat{}});
    // The picture has to be in place before SpawnCubes runs, which otherwise logs a warning and
    // builds nothing.
    if (auto* sp = copy.get<Spawner>()) sp->pixelTex = pixelimg;
  } else {
    world().log().write("level not started: no grid-builder template", engine::Severity::warning);
  }
  if (pen) pen->object().set_position({0, 1, 10});
  if (gm)
    if (auto* fx = gm->effect.get()) fx->set_active(false);
  arm_insert_delay();
  if (gm) gm->gamrun = true;
  if (auto* panel = world().find("LevelsPanel")) panel->set_active(false);
}

std::span<const engine::Method> btnlvl::methods() const {
  static const engine::Method table[] = {{"instLvl", &btnlvl::instLvl}};
  return table;
}

}  // namespace game
