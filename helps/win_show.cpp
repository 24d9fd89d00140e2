/*
 * Drives the ribbon and the confetti from one clock of real time, so each frame computes positions
 * and fades afresh from the elapsed seconds. on_enable resets the clock and the leave mark,
 * reactivates the pieces and runs a frame at once, so they don't show at old positions. on_frame
 * then notes when the level panel becomes active and, from that moment, fades the pieces out and
 * deactivates them.
 */
#include "helps/win_show.h"

#include <algorithm>
#include <cmath>

#include "engine/ui.h"
#include "engine/world.h"
#include "helps/adaptive_layout.h"

namespace ui = engine::ui;

namespace helps {

namespace {

constexpr float kEnter = 0.35f, kLeave = 0.45f;  // seconds

}  // namespace

void WinShow::on_enable() {
  shown_ = 0;
  leaving_ = -1;
  if (auto* r = ribbon.get()) r->set_active(true);
  for (auto& b : bits)
    if (auto* o = b.object.get()) o->set_active(true);
  on_frame();
}

void WinShow::on_frame() {
  auto& t = world().time();
  shown_ += t.real_delta;
  // The level panel is a sibling under the canvas, drawn over this effect.
  auto* p = object().parent() ? object().parent()->find("LevelsPanel") : nullptr;
  // Set once and kept: hiding the panel again does not bring the show back, only on_enable does.
  if (leaving_ < 0 && p && p->active_in_hierarchy()) leaving_ = shown_;
  const float gone = leaving_ < 0 ? 0 : std::min(1.0f, (shown_ - leaving_) / kLeave);
  engine::Vec2 units = ui::canvas_units(object());
  float bar = 0;
  if (auto* h = top_bar.get(); h && h->rect()) bar = h->rect()->rect_size().y;
  if (auto* r = ribbon.get()) {
    float in = std::min(1.0f, shown_ / kEnter);
    float ease = 1 - (1 - in) * (1 - in) * (1 - in);  // drops in, settles
    float home = -(bar + 20 + ribbon_size.y / 2);
    float y = home + (1 - ease) * (ribbon_size.y + bar + 40) + gone * gone * (ribbon_size.y + bar + 60);
    ui::place(*r, ui::at({0.5f, 1}, {ribbon_size.x, ribbon_size.y}, {0, y}));
    if (auto* img = r->get<engine::Image>()) img->color.a = 0.95f * (1 - gone);
    if (auto* label = r->find("Label"))
      if (auto* text = label->get<engine::Text>()) text->color.a = 1 - gone;
    if (gone >= 1) r->set_active(false);
  }
  for (auto& b : bits) {
    auto* o = b.object.get();
    if (!o || !o->active_self()) continue;
    // Wraps out of sight, 30 units beyond either edge: on a canvas 1000 high, a sum of 1100 gives
    // 1100 mod 1060 - 30 = 10 units below the top.
    float fall = std::fmod(b.start + b.speed * shown_, units.y + 60) - 30;
    float x = b.x * units.x + b.sway * std::sin(b.sway_rate * shown_ + b.phase);
    // Spinning about its long axis: a piece seen edge-on is a sliver.
    float turn = std::fabs(std::cos(b.spin * shown_ + b.phase));
    ui::place(*o, ui::at({0, 1}, {b.width * (0.15f + 0.85f * turn), b.width * 0.6f}, {x, -fall}));
    if (auto* img = o->get<engine::Image>()) img->color.a = 1 - gone;
    if (gone >= 1) o->set_active(false);
  }
}

}  // namespace helps
