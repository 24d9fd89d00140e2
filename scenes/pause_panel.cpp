// The pause dialog (requests an interstitial each time it opens; the ad pacing runs on in real
// time meanwhile; "Restart picture" starts the picture over after a second press), and, on the
// level's top bar, the pause button and the reward-video button,
// which hides itself while ads are off.
#include <memory>
#include <string>

#include "ads/ADGGType.h"
#include "ads/ADManager.h"
#include "ads/InertEnable.h"
#include "engine/counters.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "game/uimanager.h"
#include "helps/adaptive_layout.h"
#include "helps/in_language.h"
#include "helps/kept_painting.h"
#include "scenes/game_parts.h"
#include "scenes/scene_style.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

constexpr float kCardW = 520, kCardH = 372;
constexpr double kConfirmSeconds = 3;  // a second press of "Restart picture" within this starts over

// The dialog and the self-ad card hanging under it (selfad_cards.cpp) stay centred together.
void arrange(engine::SceneObject& card, engine::Vec2) {
  auto* ad = card.find("SelfAd");
  const float below = room_for_self_ad(ad) ? ad->get<engine::RectElement>()->size.y + kSponsorGap : 0;
  ui::place(card, ui::at({0.5f, 0.5f}, {kCardW, kCardH}, {0, below / 2}));
}

}  // namespace

void build_pause_panel(engine::World& w, GameSceneParts& parts) {
  using style::labelled_button;
  auto& panel = ui::fill(w, *parts.canvas, "PausePanel");
  panel.set_active(false);  // before its InertEnable, so only real openings count
  ui::image(panel, style::kDim);
  auto& card = ui::box(w, panel, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {kCardW, kCardH});
  ui::image(card, style::kCard);
  // The title leaves the top corners free (the settings button sits in one, settings_dialog.cpp).
  ui::text(ui::box(w, card, "Title", {0, 1}, {1, 1}, {-2 * 76, 64}, {0, -58}), "PAUSE", 48, style::kInk);
  auto& coins = ui::text(ui::box(w, card, "Coins", {0, 1}, {1, 1}, {-40, 36}, {0, -112}), "", 26, style::kMuted);
  // At once: a delayed request would wait for game time, which the pause stops.
  panel.add<ads::InertEnable>([](ads::InertEnable& e) { e.isdelay = false; });
  auto& levels = labelled_button(w, card, "Levels", "Levels", {0.5f, 0}, {210, 64}, {-120, 66}, style::kSlate, 28);
  auto& resume = labelled_button(w, card, "Resume", "Resume", {0.5f, 0}, {210, 64}, {120, 66}, style::kTeal, 28);
  auto& restart = labelled_button(w, card, "Restart", "Restart picture", {0.5f, 0}, {450, 56}, {0, 144},
                                  style::kCoral, 26);
  card.add<helps::AdaptiveLayout>([](helps::AdaptiveLayout& l) { l.arrange = arrange; });
  parts.pause_panel = &panel;

  engine::ObjectRef panel_ref = &panel;
  engine::Ref<engine::Text> coins_ref = &coins;
  auto show_coins = [coins_ref](engine::World& world) {
    if (auto* t = coins_ref.get()) t->text = helps::in_language("Coins: ", "金币：") + std::to_string(world.settings().get("coin", 0));
  };
  auto close = [&w, panel_ref] {
    if (auto* p = panel_ref.get()) p->set_active(false);
    w.time().time_scale = 1;
  };
  resume.get<engine::Button>()->bind(close);
  // Starting over throws the painting away: the first press asks, a second one soon after does it.
  auto asked_at = std::make_shared<double>(-1e9);
  engine::Ref<engine::Text> restart_label = restart.find("Label")->get<engine::Text>();
  auto ask_again = [restart_label, asked_at](bool asking, double now) {
    *asked_at = asking ? now : -1e9;
    if (auto* t = restart_label.get())
      t->text = asking ? helps::in_language("Tap again to start over", "再点一次，重新开始")
                       : helps::in_language("Restart picture", "重新开始这幅画");
  };
  restart.get<engine::Button>()->bind([&w, ask_again, asked_at, close] {
    const double now = w.time().real_time;
    if (now - *asked_at > kConfirmSeconds) {
      ask_again(true, now);
      return;
    }
    ask_again(false, now);
    if (auto* kept = w.find_first<helps::KeptPainting>()) kept->restart();
    close();
  });
  // Back to the level panel, as the top bar's button does.
  levels.get<engine::Button>()->bind(close);
  if (auto* switcher = parts.canvas->get<game::uimanager>()) levels.get<engine::Button>()->bind(*switcher, "backtolvlpaanel");
  if (!parts.hud) return;
  auto& pause = labelled_button(w, *parts.hud, "PauseButton", "II", {1, 1}, {64, 56}, {}, style::kSlate, 28);
  pause.get<engine::Button>()->bind([&w, panel_ref, show_coins, ask_again] {
    w.time().time_scale = 0;
    show_coins(w);
    ask_again(false, 0);
    if (auto* p = panel_ref.get()) p->set_active(true);
  });

  auto& video = labelled_button(w, *parts.hud, "RewardVideo", "Video: +10 coins", {1, 1}, {220, 56}, {},
                                style::kCoral, 24);
  video.add<ads::ADGGType>();
  video.get<engine::Button>()->bind([&w] {
    ads::ADManager* ad = ads::ADManager::_instance.get();
    if (!ad) return;
    ads::Action reward{{}, "hud_video_reward", [&w] { w.settings().set("coin", engine::saturating_add(w.settings().get("coin", 0), 10)); }};
    ad->showVideo(std::move(reward), ads::Action{});
  });
}

}  // namespace scenes
