// The palette bar along the bottom edge: the strip where presses pick colours and never steer
// the pen, holding the level's round swatches in a scrolling row above the host's banner. The
// strip is a fixed 200 window pixels; the swatches take what the banner leaves of it.
#include <algorithm>

#include "app/adaptive_layout.h"
#include "app/game_parts.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"

namespace ui = engine::ui;

namespace app {

namespace {

void arrange(engine::SceneObject& bar, engine::Vec2) {
  auto* palette = bar.find("Palette");
  auto* r = bar.rect();
  if (!palette || !r) return;
  const float band = r->size.y;  // canvas units, kept at 200 pixels by PixelHeight
  const float room = std::max(band - kBannerUnits, 20.0f);
  const float cell = std::clamp(room - 10, 30.0f, 104.0f);
  const float pad = 3;
  place(*palette, {{0, 0}, {1, 0}, {-24, cell + 2 * pad}, {0, kBannerUnits + room / 2}, {0.5f, 0.5f}});
  if (auto* s = palette->get<engine::ScrollContent>()) {
    engine::Vec2 want{cell, cell};
    if (s->cell != want) s->cell = want;
    s->spacing = {cell * 0.16f, 0};
    s->padding = pad;
  }
}

}  // namespace

void build_palette_bar(engine::World& w, GameSceneParts& parts) {
  auto& bar = ui::box(w, *parts.canvas, "PaletteBar", {0, 0}, {1, 0}, {0, kPaletteBarPixels});
  bar.get<engine::RectElement>()->pivot = {0.5f, 0};
  bar.add<PixelHeight>([](PixelHeight& p) { p.pixels = kPaletteBarPixels; });
  // Before the row's own components, so a new size reaches the swatches in the same frame.
  bar.add<AdaptiveLayout>([](AdaptiveLayout& l) { l.arrange = arrange; });
  ui::image(bar, {0.98f, 0.97f, 0.95f, 0.97f});
  auto& edge = ui::box(w, bar, "Edge", {0, 1}, {1, 1}, {0, 2}, {0, -1});
  ui::image(edge, {0.85f, 0.83f, 0.8f, 1}, false);
  auto& palette = ui::box(w, bar, "Palette", {0, 0}, {1, 0}, {-24, 100});
  palette.add<engine::ScrollContent>([](engine::ScrollContent& s) {
    s.layout = engine::ScrollContent::Layout::row;
    s.center = true;
  });
  // Lets drags and the wheel between the swatches scroll the row.
  ui::image(palette, {1, 1, 1, 0});
  parts.palette_bar = &bar;
  parts.palette = &palette;
}

}  // namespace app
