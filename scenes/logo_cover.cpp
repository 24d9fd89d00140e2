// The splash shown while the logo cover is up: our name over a small painted-cube mark.
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "scenes/game_parts.h"
#include "scenes/scene_style.h"

namespace ui = engine::ui;

namespace scenes {

void build_logo_cover(engine::World& w, engine::SceneObject& ad_canvas) {
  using engine::Color;
  auto& cover = ui::fill(w, ad_canvas, "Image");
  ui::image(cover, {0.98f, 0.96f, 0.92f, 1});
  static const Color marks[] = {{0.9f, 0.22f, 0.27f, 1}, {0.96f, 0.64f, 0.38f, 1}, {0.16f, 0.62f, 0.56f, 1},
                                {0.27f, 0.48f, 0.62f, 1}, {0.45f, 0.04f, 0.72f, 1}, {0.96f, 0.8f, 0.3f, 1},
                                {0.3f, 0.7f, 0.4f, 1},    {0.9f, 0.45f, 0.6f, 1},   {0.2f, 0.3f, 0.5f, 1}};
  for (int i = 0; i < 9; ++i) {
    float x = float(i % 3 - 1) * 64, y = float(1 - i / 3) * 64 + 90;
    ui::image(ui::box(w, cover, "Mark", {0.5f, 0.5f}, {0.5f, 0.5f}, {56, 56}, {x, y}), marks[i], false);
  }
  ui::text(ui::box(w, cover, "Name", {0, 0.5f}, {1, 0.5f}, {0, 90}, {0, -70}), "cubepaint", 72, style::kInk);
  ui::text(ui::box(w, cover, "Tagline", {0, 0.5f}, {1, 0.5f}, {0, 40}, {0, -130}), "涂色方块  ·  paint by numbers", 28,
           style::kMuted);
  cover.set_active(false);  // the ad manager shows it in the domestic region
}

}  // namespace scenes
