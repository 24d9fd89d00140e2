// The win effect: a banner and confetti over the finished picture, hidden until a win.
#include "app/game_parts.h"
#include "app/ui_pictures.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"

namespace ui = engine::ui;

namespace app {

void build_win_effect(engine::World& w, GameSceneParts& parts) {
  using engine::Color;
  auto& effect = ui::fill(w, *parts.canvas, "WinEffect");
  auto& banner = ui::box(w, effect, "Banner", {0, 0.8f}, {1, 0.8f}, {0, 120}, {0, 0});
  ui::image(banner, {1, 0.82f, 0.4f, 0.92f}, false);
  ui::text(ui::fill(w, banner, "Label"), "Well done!", 72, {0.45f, 0.2f, 0.1f, 1});
  // The badge overlaps the banner's left end, clear of the words in a portrait window too.
  if (auto picture = ui_picture(w, "win_badge")) {
    auto& badge = ui::box(w, banner, "Badge", {0.5f, 0.5f}, {0.5f, 0.5f}, {170, 170}, {-275, 4});
    auto& image = ui::image(badge, {1, 1, 1, 1}, false);
    image.sprite = picture;
    image.preserve_aspect = true;
  }
  static const Color confetti[] = {{0.9f, 0.22f, 0.27f, 1}, {0.16f, 0.62f, 0.56f, 1}, {0.27f, 0.48f, 0.62f, 1},
                                   {0.96f, 0.64f, 0.38f, 1}, {0.45f, 0.04f, 0.72f, 1}};
  for (int i = 0; i < 24; ++i) {
    float fx = 0.04f + 0.92f * ((i * 7) % 24) / 23.0f, fy = 0.32f + 0.62f * ((i * 13 + 5) % 17) / 16.0f;
    auto& bit = ui::box(w, effect, "Confetti", {fx, fy}, {fx, fy}, {i % 2 ? 18.f : 12.f, i % 3 ? 12.f : 22.f});
    ui::image(bit, confetti[i % 5], false);
  }
  effect.set_active(false);
  parts.effect = &effect;
}

}  // namespace app
