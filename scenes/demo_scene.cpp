// The ad test panel (--scene demo): one button per ad request and the test reward count. The
// buttons stand in as many columns as fit the window, centred, and scroll when they can't all
// show; the native-image test picture keeps a place of its own beside them (below them in a tall
// window), and nothing lies under the host's banner strip.
#include <algorithm>
#include <cmath>
#include <utility>

#include "ads/Demo.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "helps/adaptive_layout.h"
#include "scenes/ad_objects.h"
#include "scenes/game_parts.h"
#include "scenes/scene_style.h"
#include "scenes/scenes.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

// What each button asks for, which sets its colour: screen-covering ads, banner and native ads,
// and the platform's own pages and events.
enum class Kind { covering, inline_ad, platform };
struct DemoButton {
  const char* caption;
  const char* method;  // the Demo operation it runs
  Kind kind;
};
// In the order of the test table.
constexpr DemoButton kButtons[] = {
    {"Interstitial #1", "showInsert", Kind::covering},
    {"Interstitial by id", "showInsertid", Kind::covering},
    {"Interstitial size 50", "showInsertSize", Kind::covering},
    {"Full-screen video", "showInsertVideo", Kind::covering},
    {"Reward video", "showVideo", Kind::covering},
    {"Show banner", "showBanner", Kind::inline_ad},
    {"Hide banner", "hideBanner", Kind::inline_ad},
    {"Show native", "showNative", Kind::inline_ad},
    {"Hide native", "hidNative", Kind::inline_ad},
    {"Native image", "showNativeImg", Kind::inline_ad},
    {"Native click", "nativeImageBtnClicked", Kind::inline_ad},
    {"Event enterGame", "onEvent", Kind::platform},
    {"Age rating 16+", "slts", Kind::platform},
    {"More games", "more", Kind::platform},
    {"Privacy policy", "yszc", Kind::platform},
    {"Exit game", "exitgame", Kind::platform},
    {"Game centre", "enterGameCenter", Kind::platform},
};
constexpr int kButtonCount = int(std::size(kButtons));

// Canvas units.
constexpr float kPad = 16, kGap = 16;
constexpr engine::Vec2 kCell{220, 64};
constexpr float kGridPadding = 12;
constexpr engine::Vec2 kPicture{220, 160};
constexpr engine::Vec2 kPlay{260, 60};
constexpr float kHeader = 130;                                     // title and count, from the top
constexpr float kFooter = kBannerUnits + kGap + kPlay.y + kGap;    // "Play the game" over the banner

float grid_span(int n, float cell) { return 2 * kGridPadding + n * cell + (n - 1) * kGap; }

void arrange(engine::SceneObject& canvas, engine::Vec2 units) {
  auto* menu = canvas.find("menu");
  auto* grid = menu ? menu->get<engine::ScrollContent>() : nullptr;
  if (!grid) return;
  // A wide window has room for the picture beside the buttons, a tall one below them.
  const bool beside = units.x > units.y;
  const float width = units.x - 2 * kPad - (beside ? kPicture.x + kGap : 0);
  const int columns = std::clamp(int(std::floor((width - 2 * kGridPadding + kGap) / (kCell.x + kGap))), 1, kButtonCount);
  const int rows = (kButtonCount + columns - 1) / columns;
  const float menu_w = grid_span(columns, kCell.x), content_h = grid_span(rows, kCell.y);
  const float band = units.y - kHeader - kFooter;
  const float menu_h = std::max(kCell.y, std::min(content_h, band - (beside ? 0 : kPicture.y + kGap)));
  if (grid->columns != columns) grid->columns = columns;

  // The buttons and the picture as one group, centred in the band between header and footer.
  const float group_w = beside ? menu_w + kGap + kPicture.x : menu_w;
  const float group_h = beside ? std::max(menu_h, kPicture.y) : menu_h + kGap + kPicture.y;
  const float top = kHeader + std::max(0.0f, (band - group_h) / 2);
  ui::place(*menu, ui::at({0.5f, 1}, {menu_w, menu_h}, {(menu_w - group_w) / 2, -top}, {0.5f, 1}));
  if (auto* picture = canvas.find("nativeImg")) {
    engine::Vec2 at_picture = beside ? engine::Vec2{(group_w - kPicture.x) / 2, -top}
                                     : engine::Vec2{0, -(top + menu_h + kGap)};
    ui::place(*picture, ui::at({0.5f, 1}, kPicture, at_picture, {0.5f, 1}));
  }
  if (auto* play = canvas.find("PlayGame")) ui::place(*play, ui::at({0.5f, 0}, kPlay, {0, kBannerUnits + kGap + kPlay.y / 2}));
}

}  // namespace

void build_demo_scene(engine::World& world, const SceneOptions& options) {
  auto& w = world;
  build_ad_manager(w, options);

  auto& camera = w.create("Main Camera");
  camera.add([](engine::Camera& c) { c.background = {0.93f, 0.95f, 0.97f, 1}; });

  auto& canvas = ui::canvas(w, "Canvas", 0);
  ui::image(ui::fill(w, canvas, "Background"), style::kPaper, false);
  ui::text(ui::box(w, canvas, "Title", {0, 1}, {1, 1}, {0, 64}, {0, -50}), "Ad test panel", 48, style::kInk);
  auto& count_box = ui::box(w, canvas, "Count", {0, 1}, {1, 1}, {0, 36}, {0, -100});
  ui::text(ui::box(w, count_box, "Caption", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 36}, {-155, 0}), "Video rewards:", 26,
           style::kMuted)
      .align = engine::TextAlign::right;
  auto& goodnum =
      ui::text(ui::box(w, count_box, "goodnum", {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 36}, {65, 0}), "0", 30, style::kCoral);
  goodnum.align = engine::TextAlign::left;

  auto& native_img = ui::box(w, canvas, "nativeImg", {0.5f, 1}, {0.5f, 1}, kPicture);
  ui::image(native_img, {0.96f, 0.75f, 0.3f, 1}, false);
  ui::text(ui::fill(w, native_img, "Label"), "Native image", 24, style::kInk);
  native_img.set_active(false);

  auto& menu = ui::box(w, canvas, "menu", {0.5f, 1}, {0.5f, 1}, {});
  menu.add<engine::ScrollContent>([](engine::ScrollContent& s) {
    s.layout = engine::ScrollContent::Layout::grid;
    s.cell = kCell;
    s.spacing = {kGap, kGap};
    s.padding = kGridPadding;
  });
  ui::image(menu, {1, 1, 1, 0});  // drags and the wheel between the buttons scroll them

  auto& panel = canvas.add<ads::Demo>([&](ads::Demo& d) {
    d.goodnum = &goodnum;
    d.menu = &menu;
    d.nativeImg = &native_img;
  });

  for (auto [caption, method, kind] : kButtons) {
    auto& b = ui::box(w, menu, method, {0, 1}, {0, 1}, kCell);
    ui::image(b, kind == Kind::covering ? style::kCoral : kind == Kind::inline_ad ? style::kTeal : style::kSlate);
    ui::text(ui::fill(w, b, "Label"), caption, 22, style::kWhite);
    auto& button = b.add<engine::Button>();
    if (std::string_view(method) == "showInsertid") {
      engine::Ref<ads::Demo> demo = &panel;
      button.bind([demo] {
        if (auto* d = demo.get()) d->showInsertid("demo_insert");
      });
    } else {
      button.bind(panel, method);
    }
  }

  auto& play = ui::box(w, canvas, "PlayGame", {0.5f, 0}, {0.5f, 0}, kPlay);
  ui::image(play, style::kInk);
  ui::text(ui::fill(w, play, "Label"), "Play the game", 26, style::kWhite);
  play.add<engine::Button>().bind([&w] { w.load_scene(kGameScene); });
  // Last, so the layout finds every part it places.
  canvas.add<helps::AdaptiveLayout>([](helps::AdaptiveLayout& l) { l.arrange = arrange; });
}

}  // namespace scenes
