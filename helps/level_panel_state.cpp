#include "helps/level_panel_state.h"

#include "engine/object.h"
#include "engine/services.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "game/gamemanager.h"
#include "helps/paint_helps.h"

namespace helps {

void LevelPanelState::on_enable() {
  ticks_for_ = {};
  update();
}

void LevelPanelState::update() {
  auto* pen = world().find_first<game::PenController>();
  bool running = world().find_with_tag("spawn") && pen && !pen->winlvl;
  if (auto* r = resume.get(); r && r->active_self() != running) r->set_active(running);
  auto* gm = game::gamemanager::instance.get();
  if (gm && &gm->world() != &world()) gm = nullptr;  // another world's (tests run several)
  auto* levels = gm ? gm->lvlcontent.get() : nullptr;
  std::pair<engine::ObjectId, size_t> now{levels ? levels->id() : engine::ObjectId{}, levels ? levels->child_count() : 0};
  if (!levels || now == ticks_for_) return;
  ticks_for_ = now;
  for (size_t i = 0; i < levels->child_count() && i < files.size(); ++i)
    if (auto* done = levels->child(i)->find("Done"))
      done->set_active(world().settings().get(finished_key(files[i]), 0) == 1);
}

}  // namespace helps
