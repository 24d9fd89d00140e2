// The win effect: a "Well done!" ribbon under the top bar and confetti that falls, sways and
// spins over the finished picture. Hidden until a win; the ribbon drops in when the effect shows
// and flies off, with the confetti fading, once the level panel is back.
#include <cmath>
#include <vector>

#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "engine/world.h"
#include "helps/win_show.h"
#include "scenes/game_parts.h"
#include "scenes/scene_style.h"
#include "scenes/ui_pictures.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

constexpr float kRibbonW = 520, kRibbonH = 110;

}  // namespace

void build_win_effect(engine::World& w, GameSceneParts& parts) {
  using engine::Color;
  auto& effect = ui::fill(w, *parts.canvas, "WinEffect");
  auto& ribbon = ui::box(w, effect, "Banner", {0.5f, 1}, {0.5f, 1}, {kRibbonW, kRibbonH});
  ui::image(ribbon, {1, 0.82f, 0.4f, 0.95f}, false);
  auto picture = ui_picture(w, "win_badge");
  // The badge sits on the ribbon's left end; the words keep clear of it.
  const float badge = picture ? 140 : 0;
  ui::text(ui::box(w, ribbon, "Label", {0, 0}, {1, 1}, {-(40 + badge * 0.8f), -16}, {badge * 0.4f, 0}), "Well done!", 72,
           {0.45f, 0.2f, 0.1f, 1});
  if (picture) {
    auto& image = ui::image(ui::box(w, ribbon, "Badge", {0, 0.5f}, {0, 0.5f}, {badge, badge}, {50, 6}), style::kWhite, false);
    image.sprite = picture;
    image.preserve_aspect = true;
  }
  static const Color confetti[] = {{0.9f, 0.22f, 0.27f, 1}, {0.16f, 0.62f, 0.56f, 1}, {0.27f, 0.48f, 0.62f, 1},
                                   {0.96f, 0.64f, 0.38f, 1}, {0.45f, 0.04f, 0.72f, 1}, {0.96f, 0.8f, 0.3f, 1}};
  std::vector<helps::WinShow::Bit> bits;
  for (int i = 0; i < 40; ++i) {
    // A fixed scatter (the win looks the same every time, and runs repeat exactly).
    float u = float((i * 37) % 40) / 40, v = float((i * 53 + 11) % 41) / 41;
    auto& bit = ui::box(w, effect, "Confetti", {0, 1}, {0, 1}, {14, 9});
    ui::image(bit, confetti[i % 6], false);
    bits.push_back({&bit, 0.02f + 0.96f * u, v * 700, 90 + 70 * float((i * 7) % 5) / 4, 10 + 14 * v,
                    1.2f + 0.3f * float(i % 4), 3 + 2.5f * u, 6.28f * v, i % 3 ? 16.0f : 22.0f});
  }
  effect.add<helps::WinShow>([&](helps::WinShow& s) {
    s.ribbon_size = {kRibbonW, kRibbonH};
    s.top_bar = parts.hud;
    s.ribbon = &ribbon;
    s.bits = std::move(bits);
  });
  effect.set_active(false);
  parts.effect = &effect;
}

}  // namespace scenes
