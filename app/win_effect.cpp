// The win effect: a "Well done!" ribbon under the top bar and confetti that falls, sways and
// spins over the finished picture. Hidden until a win; the ribbon drops in when the effect shows
// and flies off, with the confetti fading, once the level panel is back.
#include <cmath>
#include <vector>

#include "app/adaptive_layout.h"
#include "app/game_parts.h"
#include "app/scene_style.h"
#include "app/ui_pictures.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "engine/world.h"

namespace ui = engine::ui;

namespace app {

namespace {

constexpr float kRibbonW = 520, kRibbonH = 110;
constexpr float kEnter = 0.35f, kLeave = 0.45f;  // seconds

class WinShow : public engine::ComponentOf<WinShow> {
 public:
  engine::ObjectRef top_bar, ribbon;
  struct Bit {
    engine::ObjectRef object;
    float x, start, speed, sway, sway_rate, spin, phase, width;
  };
  std::vector<Bit> bits;

  void on_enable() override {
    shown_ = 0;
    leaving_ = -1;
    if (auto* r = ribbon.get()) r->set_active(true);
    for (auto& b : bits)
      if (auto* o = b.object.get()) o->set_active(true);
    on_frame();
  }

  void on_frame() override {
    auto& t = world().time();
    shown_ += t.real_delta;
    // The level panel is a sibling under the canvas, drawn over this effect.
    auto* p = object().parent() ? object().parent()->find("LevelsPanel") : nullptr;
    if (leaving_ < 0 && p && p->active_in_hierarchy()) leaving_ = shown_;
    const float gone = leaving_ < 0 ? 0 : std::min(1.0f, (shown_ - leaving_) / kLeave);
    engine::Vec2 units = canvas_units(object());
    float bar = 0;
    if (auto* h = top_bar.get(); h && h->rect()) bar = h->rect()->rect_size().y;
    if (auto* r = ribbon.get()) {
      float in = std::min(1.0f, shown_ / kEnter);
      float ease = 1 - (1 - in) * (1 - in) * (1 - in);  // drops in, settles
      float home = -(bar + 20 + kRibbonH / 2);
      float y = home + (1 - ease) * (kRibbonH + bar + 40) + gone * gone * (kRibbonH + bar + 60);
      place(*r, at({0.5f, 1}, {kRibbonW, kRibbonH}, {0, y}));
      if (auto* img = r->get<engine::Image>()) img->color.a = 0.95f * (1 - gone);
      if (auto* label = r->find("Label"))
        if (auto* text = label->get<engine::Text>()) text->color.a = 1 - gone;
      if (gone >= 1) r->set_active(false);
    }
    for (auto& b : bits) {
      auto* o = b.object.get();
      if (!o || !o->active_self()) continue;
      float fall = std::fmod(b.start + b.speed * shown_, units.y + 60) - 30;
      float x = b.x * units.x + b.sway * std::sin(b.sway_rate * shown_ + b.phase);
      // Spinning about its long axis: a piece seen edge-on is a sliver.
      float turn = std::fabs(std::cos(b.spin * shown_ + b.phase));
      place(*o, at({0, 1}, {b.width * (0.15f + 0.85f * turn), b.width * 0.6f}, {x, -fall}));
      if (auto* img = o->get<engine::Image>()) img->color.a = 1 - gone;
      if (gone >= 1) o->set_active(false);
    }
  }

 private:
  float shown_ = 0, leaving_ = -1;
};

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
  std::vector<WinShow::Bit> bits;
  for (int i = 0; i < 40; ++i) {
    // A fixed scatter (the win looks the same every time, and runs repeat exactly).
    float u = float((i * 37) % 40) / 40, v = float((i * 53 + 11) % 41) / 41;
    auto& bit = ui::box(w, effect, "Confetti", {0, 1}, {0, 1}, {14, 9});
    ui::image(bit, confetti[i % 6], false);
    bits.push_back({&bit, 0.02f + 0.96f * u, v * 700, 90 + 70 * float((i * 7) % 5) / 4, 10 + 14 * v,
                    1.2f + 0.3f * float(i % 4), 3 + 2.5f * u, 6.28f * v, i % 3 ? 16.0f : 22.0f});
  }
  effect.add<WinShow>([&](WinShow& s) {
    s.top_bar = parts.hud;
    s.ribbon = &ribbon;
    s.bits = std::move(bits);
  });
  effect.set_active(false);
  parts.effect = &effect;
}

}  // namespace app
