/*
 * Keeps the resume button's active state in step with the running level each frame, and redraws
 * the painting marks on the level buttons only when their container or its child count changes.
 * update() holds that pair in marks_for_, and on_enable() clears it so a panel shown again picks
 * up painting done meanwhile. For each level with a picture, show_painting() looks for a kept
 * painting, falls back on the older settings mark, and turns the painted count into a tick, a
 * partial bar or neither.
 */
#include "helps/level_panel_state.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/resources.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "game/gamemanager.h"

namespace helps {

namespace {

// Earlier builds marked a finished picture by its file name alone; such a mark becomes the
// picture's painting, all of it painted, and goes.
std::optional<engine::Painting> adopt_finished_mark(engine::World& w, const LevelPicture& level) {
  const std::string mark = "finished_" + level.file;
  if (w.settings().get(mark, 0) != 1) return std::nullopt;
  const engine::Texture& t = *level.picture;
  engine::Painting p = engine::Painting::blank(t.width(), t.height());
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) p.set(x, y, t.pixel(x, y).a > 0);
  // Saved before the mark is removed: stopping between the two steps leaves the mark to be adopted
  // again instead of losing both records.
  w.paintings().save(picture_key(t), p);
  w.settings().remove(mark);
  w.log().write("level '" + level.file + "' marked finished by an earlier build: kept as a finished painting");
  return p;
}

}  // namespace

void LevelPanelState::on_enable() {
  marks_for_ = {};
  update();
}

void LevelPanelState::update() {
  auto* pen = world().find_first<game::PenController>();
  bool running = world().find_with_tag("spawn") && pen && !pen->winlvl;
  if (auto* r = resume.get(); r && r->active_self() != running) r->set_active(running);
  auto* gm = game::gamemanager::instance.get();
  if (gm && &gm->world() != &world()) gm = nullptr;  // another world's (tests run several)
  auto* buttons = gm ? gm->lvlcontent.get() : nullptr;
  std::pair<engine::ObjectId, size_t> now{buttons ? buttons->id() : engine::ObjectId{},
                                          buttons ? buttons->child_count() : 0};
  if (!buttons || now == marks_for_) return;
  marks_for_ = now;
  // Button and level are matched by index alone, so levels must keep the order of the buttons; the
  // loop ends at the shorter of the two.
  for (size_t i = 0; i < buttons->child_count() && i < levels.size(); ++i)
    if (levels[i].picture) show_painting(*buttons->child(i), levels[i]);
}

const std::string& LevelPanelState::key_of(const engine::Texture& picture) {
  auto& known = keys_[picture.id()];
  // The empty test catches an entry operator[] has just made, whose version of 0 could equal the
  // picture's own.
  if (known.first != picture.version() || known.second.empty()) known = {picture.version(), picture_key(picture)};
  return known.second;
}

void LevelPanelState::show_painting(engine::SceneObject& card, const LevelPicture& level) {
  std::optional<engine::Painting> kept = kept_painting_of(world(), *level.picture, key_of(*level.picture));
  if (!kept) kept = adopt_finished_mark(world(), level);
  const size_t cubes = cube_count(*level.picture), painted = kept ? kept->count() : 0;
  const bool finished = cubes > 0 && painted >= cubes, part = painted > 0 && !finished;
  if (auto* done = card.find("Done"); done && done->active_self() != finished) done->set_active(finished);
  auto* progress = card.find("Progress");
  if (!progress) return;
  if (progress->active_self() != part) progress->set_active(part);
  if (!part) return;
  // Never 100 % before the last cube, never 0 % after the first.
  const float share = float(painted) / float(cubes);
  // 1 of 400 cubes is 0.25 %, floored to 0 and raised to 1; 399 of 400 is 99.75 %, floored to 99.
  // The bar keeps the exact share.
  const int percent = std::clamp(int(std::floor(share * 100)), 1, 99);
  if (auto* fill = progress->find("Track/Fill"))
    if (auto* r = fill->rect(); r && r->anchor_max.x != share) r->anchor_max = {share, 1};
  if (auto* label = progress->find("Pill/Label"))
    if (auto* t = label->get<engine::Text>()) t->text = std::to_string(percent) + "%";
}

}  // namespace helps
