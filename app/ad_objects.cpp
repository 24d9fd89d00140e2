// The ad layer's objects in the assembled scenes.
#include "app/ad_objects.h"

#include "ads/ADGGType.h"
#include "ads/ADManager.h"
#include "ads/InertEnable.h"
#include "ads/MoreScript.h"
#include "ads/VivoScript.h"
#include "ads/YszcScripte.h"
#include "ads/loadingEnable.h"
#include "ads/myadmanager.h"
#include "ads/showinertad.h"
#include "engine/ui_parts.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace ui = engine::ui;

namespace app {

namespace {

using engine::Color;
using engine::Vec2;

constexpr Color kInk{0.16f, 0.2f, 0.3f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kTeal{0.16f, 0.62f, 0.56f, 1};
constexpr Color kSlate{0.27f, 0.48f, 0.62f, 1};
constexpr Color kCoral{0.9f, 0.45f, 0.35f, 1};
constexpr Color kDim{0.05f, 0.06f, 0.1f, 0.7f};
// Above the game's canvas, below the desktop SDK's interstitial card (900) and host (1000).
constexpr int kAdCanvasOrder = 800;

ads::gnhw region_of(const std::string& region) {
  if (region == "CN") return ads::gnhw::CN;
  if (region == "APP") return ads::gnhw::APP;
  return ads::gnhw::EN;
}

// A coloured button with a caption.
engine::SceneObject& labelled_button(engine::World& w, engine::SceneObject& parent, std::string name,
                                     const std::string& caption, Vec2 anchor, Vec2 size, Vec2 offset, Color c,
                                     int font = 24) {
  auto& b = ui::box(w, parent, std::move(name), anchor, anchor, size, offset);
  ui::image(b, c);
  ui::text(ui::fill(w, b, "Label"), caption, font, kWhite);
  b.add<engine::Button>();
  return b;
}

// The splash shown while the logo cover is up: our name over a small painted-cube mark.
void build_logo_cover(engine::World& w, engine::SceneObject& canvas) {
  auto& cover = ui::fill(w, canvas, "Image");
  ui::image(cover, {0.98f, 0.96f, 0.92f, 1});
  static const Color marks[] = {{0.9f, 0.22f, 0.27f, 1}, {0.96f, 0.64f, 0.38f, 1}, {0.16f, 0.62f, 0.56f, 1},
                                {0.27f, 0.48f, 0.62f, 1}, {0.45f, 0.04f, 0.72f, 1}, {0.96f, 0.8f, 0.3f, 1},
                                {0.3f, 0.7f, 0.4f, 1},    {0.9f, 0.45f, 0.6f, 1},   {0.2f, 0.3f, 0.5f, 1}};
  for (int i = 0; i < 9; ++i) {
    float x = float(i % 3 - 1) * 64, y = float(1 - i / 3) * 64 + 90;
    ui::image(ui::box(w, cover, "Mark", {0.5f, 0.5f}, {0.5f, 0.5f}, {56, 56}, {x, y}), marks[i], false);
  }
  ui::text(ui::box(w, cover, "Name", {0, 0.5f}, {1, 0.5f}, {0, 90}, {0, -70}), "cubepaint", 72, kInk);
  ui::text(ui::box(w, cover, "Tagline", {0, 0.5f}, {1, 0.5f}, {0, 40}, {0, -130}), "涂色方块  ·  paint by numbers", 28,
           {0.4f, 0.42f, 0.45f, 1});
  cover.set_active(false);  // the ad manager shows it in the domestic region
}

// The pause dialog (requests an interstitial each time it opens; the ad pacing runs on in real
// time meanwhile) and the reward-video button on the level's top bar, hidden while ads are off.
void build_pause_panel(engine::World& w, const GameSceneParts& parts) {
  auto& panel = ui::fill(w, *parts.canvas, "PausePanel");
  panel.set_active(false);  // before its InertEnable, so only real openings count
  ui::image(panel, kDim);
  auto& card = ui::box(w, panel, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {520, 320});
  ui::image(card, {0.98f, 0.97f, 0.95f, 1});
  ui::text(ui::box(w, card, "Title", {0, 1}, {1, 1}, {0, 70}, {0, -60}), "Paused", 48, kInk);
  auto& coins = ui::text(ui::box(w, card, "Coins", {0, 1}, {1, 1}, {0, 40}, {0, -120}), "", 26,
                         {0.4f, 0.42f, 0.45f, 1});
  // At once: a delayed request would wait for game time, which the pause stops.
  panel.add<ads::InertEnable>([](ads::InertEnable& e) { e.isdelay = false; });
  auto& resume = labelled_button(w, card, "Resume", "Resume", {0.5f, 0}, {300, 70}, {0, 80}, kTeal, 28);

  engine::ObjectRef panel_ref = &panel;
  engine::Ref<engine::Text> coins_ref = &coins;
  auto show_coins = [coins_ref](engine::World& world) {
    if (auto* t = coins_ref.get()) t->text = "Coins: " + std::to_string(world.settings().get("coin", 0));
  };
  resume.get<engine::Button>()->bind([&w, panel_ref] {
    if (auto* p = panel_ref.get()) p->set_active(false);
    w.time().time_scale = 1;
  });
  if (!parts.hud) return;
  auto& pause = labelled_button(w, *parts.hud, "PauseButton", "II", {1, 0.5f}, {64, 60}, {-60, 0}, kSlate, 28);
  pause.get<engine::Button>()->bind([&w, panel_ref, show_coins] {
    w.time().time_scale = 0;
    show_coins(w);
    if (auto* p = panel_ref.get()) p->set_active(true);
  });

  auto& video = labelled_button(w, *parts.hud, "RewardVideo", "Video: +10 coins", {1, 0.5f}, {230, 60}, {-230, 0},
                                kCoral, 24);
  video.add<ads::ADGGType>();
  video.get<engine::Button>()->bind([&w] {
    ads::ADManager* ad = ads::ADManager::_instance.get();
    if (!ad) return;
    ads::Action reward{{}, "hud_video_reward", [&w] { w.settings().set("coin", w.settings().get("coin", 0) + 10); }};
    ad->showVideo(std::move(reward), ads::Action{});
  });
}

// More-games and privacy buttons and the daily game-centre entry in the level panel's top corners.
void build_platform_buttons(engine::World& w, engine::SceneObject& levels_panel, engine::SceneObject& canvas) {
  auto& more = labelled_button(w, levels_panel, "MoreGames", "更多游戏", {0, 1}, {150, 50}, {95, -56}, kSlate);
  more.get<engine::Button>()->bind(more.add<ads::MoreScript>(), "clickMore");
  auto& privacy = labelled_button(w, levels_panel, "Privacy", "隐私政策", {0, 1}, {150, 50}, {255, -56}, kSlate);
  privacy.get<engine::Button>()->bind(privacy.add<ads::YszcScripte>(), "clickMore");

  auto& entry = labelled_button(w, levels_panel, "GameCenter", "Game centre", {1, 1}, {170, 50}, {-310, -56}, kCoral);
  auto& badge = ui::box(w, entry, "Gift", {1, 1}, {1, 1}, {64, 26}, {-8, -2});
  ui::image(badge, {0.96f, 0.8f, 0.3f, 1}, false);
  ui::text(ui::fill(w, badge, "Label"), "Daily", 16, kInk);

  // The dialog sits on the game canvas so that it covers the whole screen.
  auto& dialog = ui::fill(w, canvas, "GameCenterDialog");
  ui::image(dialog, kDim);
  auto& card = ui::box(w, dialog, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 360});
  ui::image(card, {0.98f, 0.97f, 0.95f, 1});
  ui::text(ui::box(w, card, "Title", {0, 1}, {1, 1}, {0, 70}, {0, -60}), "Game centre", 44, kInk);
  ui::text(ui::box(w, card, "Body", {0, 0.5f}, {1, 0.5f}, {-60, 80}, {0, 20}),
           "Visit the game centre once a day\nfor a small gift.", 26, {0.4f, 0.42f, 0.45f, 1});
  auto& go = labelled_button(w, card, "Go", "Go", {0.5f, 0}, {200, 64}, {-115, 70}, kTeal, 28);
  auto& later = labelled_button(w, card, "Later", "Later", {0.5f, 0}, {200, 64}, {115, 70}, kSlate, 28);
  engine::ObjectRef dialog_ref = &dialog;
  auto close = [dialog_ref] {
    if (auto* d = dialog_ref.get()) d->set_active(false);
  };
  later.get<engine::Button>()->bind(close);
  dialog.set_active(false);

  auto& vivo = entry.add<ads::VivoScript>([&](ads::VivoScript& v) {
    v.gamecenterLayer = &dialog;
    v.btn1 = &entry;
    v.btn2 = &badge;
  });
  entry.get<engine::Button>()->bind(vivo, "clickbtn");
  go.get<engine::Button>()->bind(vivo, "open");
  go.get<engine::Button>()->bind(close);
}

}  // namespace

void build_ad_manager(engine::World& world, const Options& options) {
  auto& w = world;
  auto& root = w.create("ADManager");
  auto& canvas = ui::fill(w, root, "Canvas_AD");
  canvas.add<engine::Canvas>([](engine::Canvas& c) { c.sort_order = kAdCanvasOrder; });
  build_logo_cover(w, canvas);

  // Placeholders of the ad test layout; only the banner's is placed and used.
  auto& test = ui::fill(w, canvas, "ADTest");
  auto& banner = ui::box(w, test, "bannerTest", {0, 0}, {1, 0}, {0, 90});
  (void)banner;
  for (const char* name : {"native", "nativeImg", "InsertTest", "videoTest", "InsertVideo", "gameCenterDialog"})
    ui::fill(w, test, name).set_active(false);

  root.add<ads::ADManager>([&](ads::ADManager& m) {
    m.Locale_area = region_of(options.region);
    m.hasMore = true;            // the desktop host has a more-games page
    m.isApplication = false;
    m.hasInsert_Seconds = true;
    m.ggtype = 0;                // no answer from the host: no ads
    m.startAdtime = 0;
  });
}

void build_game_ad_objects(engine::World& world, const Options&, const GameSceneParts& parts) {
  auto& w = world;
  auto& driver = w.create("myadmanager");
  driver.add<ads::myadmanager>([](ads::myadmanager& m) {
    m.icontime = 0;
    m.icontimecd = 30;
    m.x = 76;  // bottom-right, above the banner, in percent of the screen (desktop host)
    m.y = 14;
    m.s = 14;
  });
  if (!parts.canvas) {
    w.log().write("game ad objects: no game canvas; panels without ad triggers");
    return;
  }
  if (parts.levels_panel) {
    parts.levels_panel->add<ads::showinertad>();
    build_platform_buttons(w, *parts.levels_panel, *parts.canvas);
  }
  build_pause_panel(w, parts);

  auto& loading = ui::fill(w, *parts.canvas, "Loading");
  ui::image(loading, {0.95f, 0.93f, 0.89f, 1});
  ui::text(ui::box(w, loading, "Label", {0, 0.5f}, {1, 0.5f}, {0, 80}), "Loading...", 44, kInk);
  loading.add<ads::loadingEnable>();
}

}  // namespace app
