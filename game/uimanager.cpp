/*
 * Toggles the level panel and the pen's gamrun flag in opposite directions, arming the
 * interstitial delay on both switches.
 */
#include "game/uimanager.h"

#include "engine/object.h"
#include "engine/services.h"
#include "engine/world.h"
#include "game/gamemanager.h"
#include "game/screen_ads.h"

namespace game {

void uimanager::on_start() { world().interstitial().cache(); }

// A missing panel or gamemanager skips just its own step; the interstitial is still requested and
// the delay armed after it.
void uimanager::backtolvlpaanel() {
  if (auto* panel = lvlpanel.get()) panel->set_active(true);
  if (auto* gm = gamemanager::instance.get()) gm->gamrun = false;
  world().interstitial().show();
  arm_insert_delay();
}

void uimanager::backtolvl() {
  arm_insert_delay();
  if (auto* panel = lvlpanel.get()) panel->set_active(false);
  if (auto* gm = gamemanager::instance.get()) gm->gamrun = true;
}

std::span<const engine::Method> uimanager::methods() const {
  // Static, because the returned span still points into it after the call ends.
  static const engine::Method table[] = {
      {"backtolvlpaanel", &uimanager::backtolvlpaanel},
      {"backtolvl", &uimanager::backtolvl},
  };
  return table;
}

}  // namespace game
