// The "Quit?" question, which Escape asks on the level panel (back_steps.cpp): yes leaves the game
// through the ad manager's exit (its interstitial request, then the host's "exitGame"), no stays.
// Desktop builds also get a quit button on the level panel, which leaves the same way at once.
#include "ads/ADManager.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "engine/world.h"
#include "scenes/game_parts.h"
#include "scenes/scene_style.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

void exit_game() {
  if (ads::ADManager* ad = ads::ADManager::_instance.get()) ad->exitGame();
}

}  // namespace

void build_quit_dialog(engine::World& w, GameSceneParts& parts, bool desktop) {
  using style::labelled_button;
  auto& dialog = ui::fill(w, *parts.canvas, "QuitDialog");
  ui::image(dialog, style::kDim);
  auto& card = ui::box(w, dialog, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {520, 260});
  ui::image(card, style::kCard);
  ui::text(ui::box(w, card, "Title", {0, 1}, {1, 1}, {-40, 64}, {0, -70}), "Quit?", 44, style::kInk);
  auto& no = labelled_button(w, card, "No", "No", {0.5f, 0}, {210, 64}, {-120, 66}, style::kTeal, 28);
  auto& yes = labelled_button(w, card, "Yes", "Yes", {0.5f, 0}, {210, 64}, {120, 66}, style::kSlate, 28);
  dialog.set_active(false);
  engine::ObjectRef dialog_ref = &dialog;
  auto close = [dialog_ref] {
    if (auto* d = dialog_ref.get()) d->set_active(false);
  };
  no.get<engine::Button>()->bind(close);
  yes.get<engine::Button>()->bind(close);
  yes.get<engine::Button>()->bind(exit_game);
  parts.quit_dialog = &dialog;

  if (desktop && parts.levels_panel)
    style::icon_button(w, *parts.levels_panel, "QuitButton", parts.art.power, {1, 1}, {52, 52}, {}, style::kCoral)
        .get<engine::Button>()
        ->bind(exit_game);
}

}  // namespace scenes
