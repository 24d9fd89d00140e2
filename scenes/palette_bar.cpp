// The palette bar along the bottom edge: the strip where presses pick colours and never steer
// the pen, holding the level's round swatches in a scrolling row above the host's banner. The
// strip is a fixed 200 window pixels; the swatches take what the banner leaves of it.
#include <algorithm>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "game/PenController.h"
#include "helps/adaptive_layout.h"
#include "helps/paint_helps.h"
#include "scenes/game_parts.h"
#include "scenes/scene_style.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

constexpr float kArrow = 30;  // room for a "more this way" mark at each end of a long row

void arrange(engine::SceneObject& bar, engine::Vec2 units) {
  auto* palette = bar.find("Palette");
  auto* r = bar.rect();
  auto* s = palette ? palette->get<engine::ScrollContent>() : nullptr;
  if (!palette || !r || !s) return;
  const float band = r->size.y;  // canvas units, kept at 200 pixels by helps::PixelHeight
  const float room = std::max(band - kBannerUnits, 20.0f);
  const float cell = std::clamp(room - 10, 30.0f, 104.0f);
  const float pad = 3;
  engine::Vec2 want{cell, cell};
  if (s->cell != want) s->cell = want;
  s->spacing = {cell * 0.16f, 0};
  s->padding = pad;
  // A row longer than the bar scrolls, as wide as a whole number of swatches (none shows cut at
  // either end of the row), with marks beside it that show there is more to either side.
  const float content = s->content_size().x, full = units.x - 24, pitch = cell + s->spacing.x;
  const bool long_row = content > full;
  float width = full;
  if (long_row) {
    const float room_for_row = full - 2 * (kArrow + 6);
    const int shown = std::max(1, int((room_for_row - 2 * pad + s->spacing.x) / pitch));
    width = float(shown) * pitch - s->spacing.x + 2 * pad;
  }
  const float y = kBannerUnits + room / 2;
  ui::place(*palette, {{0, 0}, {1, 0}, {width - units.x, cell + 2 * pad}, {0, y}, {0.5f, 0.5f}});
  const float hidden = content - width;
  auto mark = [&](const char* name, bool on, float x) {
    auto* m = bar.find(name);
    if (!m) return;
    if (m->active_self() != on) m->set_active(on);
    if (on) ui::place(*m, ui::at({0.5f, 0}, {kArrow, cell}, {x, y}));
  };
  const float beside = width / 2 + 6 + kArrow / 2;
  mark("MoreLeft", long_row && s->scroll.x > 1, -beside);
  mark("MoreRight", long_row && s->scroll.x < hidden - 1, beside);
}

}  // namespace

void build_palette_bar(engine::World& w, GameSceneParts& parts) {
  auto& bar = ui::box(w, *parts.canvas, "PaletteBar", {0, 0}, {1, 0}, {0, game::kBottomBand});
  bar.get<engine::RectElement>()->pivot = {0.5f, 0};
  bar.add<helps::PixelHeight>([](helps::PixelHeight& p) { p.pixels = game::kBottomBand; });
  // Before the row's own components, so a new size reaches the swatches in the same frame.
  bar.add<helps::AdaptiveLayout>([](helps::AdaptiveLayout& l) { l.arrange = arrange; });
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
  for (const char* name : {"MoreLeft", "MoreRight"}) {
    auto& more = ui::box(w, bar, name, {0, 0}, {0, 0}, {kArrow, 60});
    ui::text(more, name[4] == 'L' ? "‹" : "›", 56, style::kMuted);
    more.set_active(false);
  }
  parts.palette_bar = &bar;
  parts.palette = &palette;
}

void build_paint_helps(engine::World&, GameSceneParts& parts) {
  if (!parts.palette_bar) return;
  parts.palette_bar->add<helps::PaintHelps>([&](helps::PaintHelps& h) {
    h.light_ink = style::kWhite;
    h.dark_ink = style::kInk;
    h.caption = style::kMuted;
    h.palette = parts.palette;
    h.progress = parts.progress;
  });
}

}  // namespace scenes
