// The ad test panel (--scene demo): one button per ad request and the test reward count.
#include <utility>

#include "ads/Demo.h"
#include "app/ad_objects.h"
#include "app/scenes.h"
#include "engine/ui_parts.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace ui = engine::ui;

namespace app {

// Widgets are created before the Demo component that points at them, and the buttons last, because
// they bind to that component.
void build_demo_scene(engine::World& world, const Options& options) {
  using engine::Color;
  auto& w = world;
  build_ad_manager(w, options);

  auto& camera = w.create("Main Camera");
  camera.add([](engine::Camera& c) { c.background = {0.93f, 0.95f, 0.97f, 1}; });

  auto& canvas = ui::canvas(w, "Canvas", 0);
  ui::image(ui::fill(w, canvas, "Background"), {0.95f, 0.93f, 0.89f, 1}, false);
  ui::text(ui::box(w, canvas, "Title", {0, 1}, {1, 1}, {0, 64}, {0, -50}), "Ad test panel", 48,
           {0.16f, 0.2f, 0.3f, 1});
  auto& count_box = ui::box(w, canvas, "Count", {0, 1}, {1, 1}, {0, 36}, {0, -100});
  // With centred pivots the caption spans -305 to -5 and the number 5 to 125; aligning them
  // towards each other keeps a 10-unit gap however many digits the count has.
  ui::text(ui::box(w, count_box, "Caption", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 36}, {-155, 0}), "Video rewards:", 26,
           {0.4f, 0.42f, 0.45f, 1})
      .align = engine::TextAlign::right;
  auto& goodnum = ui::text(ui::box(w, count_box, "goodnum", {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 36}, {65, 0}), "0", 30,
                           {0.9f, 0.45f, 0.35f, 1});
  goodnum.align = engine::TextAlign::left;

  auto& native_img = ui::box(w, canvas, "nativeImg", {1, 0.5f}, {1, 0.5f}, {220, 160}, {-130, 0});
  ui::image(native_img, {0.96f, 0.75f, 0.3f, 1}, false);
  ui::text(ui::fill(w, native_img, "Label"), "Native image", 24, {0.16f, 0.2f, 0.3f, 1});
  native_img.set_active(false);

  // Stretched over the canvas, so the size is a reduction: 300 narrower and shifted 110 left
  // leaves margins of 40 on the left and 260 on the right. The native image reaches 240 in from
  // the right edge, so the two stay 20 apart.
  auto& menu = ui::box(w, canvas, "menu", {0, 0}, {1, 1}, {-300, -260}, {-110, 10});
  menu.add<engine::ScrollContent>([](engine::ScrollContent& s) {
    s.layout = engine::ScrollContent::Layout::grid;
    s.cell = {220, 64};
    s.spacing = {16, 16};
    s.padding = 12;
    // The 17 buttons below fill four rows of four and start a fifth.
    s.columns = 4;
  });

  auto& panel = canvas.add<ads::Demo>([&](ads::Demo& d) {
    d.goodnum = &goodnum;
    d.menu = &menu;
    d.nativeImg = &native_img;
  });

  // Caption and the Demo operation each button runs, in the order of the test table.
  static const std::pair<const char*, const char*> kButtons[] = {
      {"Interstitial #1", "showInsert"},       {"Interstitial by id", "showInsertid"},
      {"Interstitial size 50", "showInsertSize"}, {"Full-screen video", "showInsertVideo"},
      {"Reward video", "showVideo"},           {"Show banner", "showBanner"},
      {"Hide banner", "hideBanner"},           {"Show native", "showNative"},
      {"Hide native", "hidNative"},            {"Native image", "showNativeImg"},
      {"Native click", "nativeImageBtnClicked"}, {"Event enterGame", "onEvent"},
      {"Age rating 16+", "slts"},              {"More games", "more"},
      {"Privacy policy", "yszc"},              {"Exit game", "exitgame"},
      {"Game centre", "enterGameCenter"},
  };
  const Color colours[] = {{0.16f, 0.62f, 0.56f, 1}, {0.27f, 0.48f, 0.62f, 1}, {0.9f, 0.45f, 0.35f, 1}};
  int i = 0;
  for (auto [caption, method] : kButtons) {
    // Named after its operation and given no offset, since the menu's grid layout arranges its
    // children.
    auto& b = ui::box(w, menu, method, {0, 1}, {0, 1}, {220, 64});
    ui::image(b, colours[i++ % 3]);
    ui::text(ui::fill(w, b, "Label"), caption, 22, {1, 1, 1, 1});
    auto& button = b.add<engine::Button>();
    // The string_view compares characters, not pointers. This operation needs an id, so it gets a
    // lambda, which looks Demo up through a Ref on each click and does nothing if it is gone.
    if (std::string_view(method) == "showInsertid") {
      engine::Ref<ads::Demo> demo = &panel;
      button.bind([demo] {
        if (auto* d = demo.get()) d->showInsertid("demo_insert");
      });
    } else {
      // Bound by name, so the table's spelling must match Demo's own, "hidNative" included.
      button.bind(panel, method);
    }
  }

  auto& play = ui::box(w, canvas, "PlayGame", {0.5f, 0}, {0.5f, 0}, {260, 60}, {0, 140});
  ui::image(play, {0.16f, 0.2f, 0.3f, 1});
  ui::text(ui::fill(w, play, "Label"), "Play the game", 26, {1, 1, 1, 1});
  // w is itself a reference, so the capture refers to the caller's World and outlasts this
  // function.
  play.add<engine::Button>().bind([&w] { w.load_scene(kGameScene); });
}

}  // namespace app
