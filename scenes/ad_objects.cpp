// The ad layer's objects in the assembled scenes.
#include "scenes/ad_objects.h"

#include "ads/ADManager.h"
#include "ads/loadingEnable.h"
#include "ads/myadmanager.h"
#include "ads/showinertad.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "scenes/scene_style.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

// Above the game's canvas, below the desktop SDK's interstitial card (900) and host (1000).
constexpr int kAdCanvasOrder = 800;

ads::gnhw region_of(const std::string& region) {
  if (region == "CN") return ads::gnhw::CN;
  if (region == "APP") return ads::gnhw::APP;
  return ads::gnhw::EN;
}

}  // namespace

void build_ad_manager(engine::World& world, const SceneOptions& options) {
  auto& w = world;
  auto& root = w.create("ADManager");
  auto& canvas = ui::fill(w, root, "Canvas_AD");
  canvas.add<engine::Canvas>([](engine::Canvas& c) { c.sort_order = kAdCanvasOrder; });
  build_logo_cover(w, canvas);

  // Placeholders of the ad test layout; only the banner's is placed and used.
  auto& test = ui::fill(w, canvas, "ADTest");
  auto& banner = ui::box(w, test, "bannerTest", {0, 0}, {1, 0}, {0, kBannerUnits});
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

void build_game_ad_objects(engine::World& world, const SceneOptions&, GameSceneParts& parts) {
  auto& w = world;
  auto& driver = w.create("myadmanager");
  driver.add<ads::myadmanager>([](ads::myadmanager& m) {
    m.icontime = 0;
    m.icontimecd = 30;
    // The native icon card in the top-right corner, which the game's bars keep free
    // (kCornerAdUnits): x and y in percent of the screen, s the icon's side in dp.
    m.x = 100;
    m.y = 100;
    m.s = 58;
  });
  if (!parts.canvas) {
    w.log().write("game ad objects: no game canvas; panels without ad triggers", engine::Severity::warning);
    return;
  }
  if (parts.levels_panel) {
    parts.levels_panel->add<ads::showinertad>();
    build_platform_buttons(w, parts);
  }
  build_pause_panel(w, parts);
  build_selfad_cards(w, parts);

  auto& loading = ui::fill(w, *parts.canvas, "Loading");
  ui::image(loading, style::kPaper);
  ui::text(ui::box(w, loading, "Label", {0, 0.5f}, {1, 0.5f}, {0, 80}), "Loading...", 44, style::kInk);
  loading.add<ads::loadingEnable>();
}

}  // namespace scenes
