// The palette bar along the bottom edge: the strip where presses pick colours and never steer
// the pen, holding the level's palette buttons in a scrolling row.
#include "app/game_parts.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"

namespace ui = engine::ui;

namespace app {

namespace {

// Keeps a bottom- or top-anchored bar at a fixed height in window pixels, whatever the canvas
// scale, so the pen's 200-pixel band and the palette bar stay the same strip.
class PixelHeight : public engine::ComponentOf<PixelHeight> {
 public:
  float pixels = 0;
  void on_create() override { apply(); }
  void on_frame() override { apply(); }

 private:
  void apply() {
    auto* r = object().get<engine::RectElement>();
    if (!r) return;
    float s = r->scale() > 0 ? r->scale() : 1;
    r->size.y = pixels / s;
  }
};

}  // namespace

void build_palette_bar(engine::World& w, GameSceneParts& parts) {
  auto& bar = ui::box(w, *parts.canvas, "PaletteBar", {0, 0}, {1, 0}, {0, kPaletteBarPixels});
  bar.get<engine::RectElement>()->pivot = {0.5f, 0};
  bar.add<PixelHeight>([](PixelHeight& p) { p.pixels = kPaletteBarPixels; });
  ui::image(bar, {0.98f, 0.97f, 0.95f, 0.97f});
  // The swatches sit above the host's banner strip, which covers the bottom of the bar.
  auto& palette = ui::box(w, bar, "Palette", {0, 0}, {1, 1}, {-24, -kBannerPixels}, {0, kBannerPixels / 2});
  palette.add<engine::ScrollContent>([](engine::ScrollContent& s) {
    s.layout = engine::ScrollContent::Layout::row;
    s.cell = {96, 58};
    s.spacing = {16, 0};
    s.padding = 8;
  });
  parts.palette_bar = &bar;
  parts.palette = &palette;
}

}  // namespace app
