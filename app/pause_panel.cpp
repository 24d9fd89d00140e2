// The pause dialog (requests an interstitial each time it opens; the ad pacing runs on in real
// time meanwhile) and, on the level's top bar, the pause button and the reward-video button,
// which hides itself while ads are off.
#include <string>

#include "ads/ADGGType.h"
#include "ads/ADManager.h"
#include "ads/InertEnable.h"
#include "app/game_parts.h"
#include "app/scene_style.h"
#include "app/translations.h"
#include "engine/counters.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"

namespace ui = engine::ui;

namespace app {

void build_pause_panel(engine::World& w, GameSceneParts& parts) {
  using style::labelled_button;
  auto& panel = ui::fill(w, *parts.canvas, "PausePanel");
  panel.set_active(false);  // before its InertEnable, so only real openings count
  ui::image(panel, style::kDim);
  auto& card = ui::box(w, panel, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {520, 320});
  ui::image(card, style::kCard);
  ui::text(ui::box(w, card, "Title", {0, 1}, {1, 1}, {0, 70}, {0, -60}), "PAUSE", 48, style::kInk);
  auto& coins = ui::text(ui::box(w, card, "Coins", {0, 1}, {1, 1}, {0, 40}, {0, -120}), "", 26, style::kMuted);
  // At once: a delayed request would wait for game time, which the pause stops.
  panel.add<ads::InertEnable>([](ads::InertEnable& e) { e.isdelay = false; });
  auto& resume = labelled_button(w, card, "Resume", "Resume", {0.5f, 0}, {300, 70}, {0, 80}, style::kTeal, 28);
  parts.pause_panel = &panel;

  engine::ObjectRef panel_ref = &panel;
  engine::Ref<engine::Text> coins_ref = &coins;
  auto show_coins = [coins_ref](engine::World& world) {
    if (auto* t = coins_ref.get()) t->text = in_language("Coins: ", "金币：") + std::to_string(world.settings().get("coin", 0));
  };
  resume.get<engine::Button>()->bind([&w, panel_ref] {
    if (auto* p = panel_ref.get()) p->set_active(false);
    w.time().time_scale = 1;
  });
  if (!parts.hud) return;
  auto& pause = labelled_button(w, *parts.hud, "PauseButton", "II", {1, 0.5f}, {64, 60}, {-60, 0}, style::kSlate, 28);
  pause.get<engine::Button>()->bind([&w, panel_ref, show_coins] {
    w.time().time_scale = 0;
    show_coins(w);
    if (auto* p = panel_ref.get()) p->set_active(true);
  });

  auto& video = labelled_button(w, *parts.hud, "RewardVideo", "Video: +10 coins", {1, 0.5f}, {230, 60}, {-230, 0},
                                style::kCoral, 24);
  video.add<ads::ADGGType>();
  video.get<engine::Button>()->bind([&w] {
    ads::ADManager* ad = ads::ADManager::_instance.get();
    if (!ad) return;
    ads::Action reward{{}, "hud_video_reward", [&w] { w.settings().set("coin", engine::saturating_add(w.settings().get("coin", 0), 10)); }};
    ad->showVideo(std::move(reward), ads::Action{});
  });
}

}  // namespace app
