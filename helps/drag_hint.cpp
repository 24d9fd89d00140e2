/*
 * Loops a hand-drag hint over a running level until the first cube is painted, then fades it out
 * and stores that it is done. Each frame on_frame decides from the stored flag, the scene and the
 * time scale whether the card shows, and only then lets animate place and tint the hand, dots and
 * label. The two share clock_, the position in the gesture, and fading_, whose positive values
 * mean the fade-out is running.
 */
#include "helps/drag_hint.h"

#include <algorithm>
#include <cmath>

#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "helps/adaptive_layout.h"

namespace ui = engine::ui;

namespace helps {

namespace {

constexpr const char* kDoneKey = "drag_hint_done";
constexpr float kCycle = 2.6f, kFade = 0.4f;

}  // namespace

void DragHint::on_frame() {
  auto& w = world();
  if (done_ < 0) done_ = w.settings().get(kDoneKey, 0) == 1;  // read once: the store may be a file
  bool done = done_ == 1;
  auto* pen = w.find_first<game::PenController>();
  bool playing = w.find_with_tag("spawn") && !w.find("LevelsPanel") && pen && !pen->winlvl;
  bool paused = w.time().time_scale == 0;
  if (!done && playing && !w.find_all_with_tag("mygem").empty()) {
    w.settings().set(kDoneKey, 1);  // the first painted cube: the player has it
    done = true;
    done_ = 1;
    // Any positive value starts the fade; later increments carry it past kFade, which hides the
    // card.
    fading_ = 0.001f;
  }
  float t = w.time().real_delta;
  if (fading_ > 0) fading_ += t;
  bool show = ((!done && playing) || (fading_ > 0 && fading_ < kFade && playing)) && !paused;
  auto* c = card.get();
  if (!c) return;
  if (c->active_self() != show) c->set_active(show);
  if (!show) {
    // Rewinds the gesture, so it starts from the beginning when the card shows again.
    clock_ = 0;
    return;
  }
  clock_ += t;
  animate(fading_ > 0 ? 1 - fading_ / kFade : 1);
}

void DragHint::animate(float alpha) {
  engine::Vec2 units = ui::canvas_units(object());
  float top = units.y, bottom = 0;
  if (auto* h = top_bar.get(); h && h->rect()) top = units.y - h->rect()->rect_size().y;
  if (auto* b = bottom_bar.get(); b && b->rect()) bottom = b->rect()->rect_size().y;
  float mid = (top + bottom) / 2;
  // The words at the top of the view band, where the picture's far rows are: the rows nearest
  // the player, where the pen starts painting, stay clear.
  if (auto* p = pill.get()) ui::place(*p, ui::at({0.5f, 0}, {std::min(units.x - 32, 640.0f), 64}, {0, top - 14 - 32}));
  float phase = std::fmod(clock_, kCycle);
  // The drag runs from 0.3 s to 1.7 s, eased at both ends: phase 0.65 gives 0.25, eased to about
  // 0.16, so x is about -0.69 * reach.
  float drag = std::clamp((phase - 0.3f) / 1.4f, 0.0f, 1.0f);
  drag = drag * drag * (3 - 2 * drag);
  // Fades in over 0.3 s, holds until 1.9 s, and is gone from 2.3 s until the cycle restarts at 2.6
  // s.
  float shown = phase < 0.3f ? phase / 0.3f : phase < 1.9f ? 1 : std::max(0.0f, 1 - (phase - 1.9f) / 0.4f);
  float press = phase > 0.2f && phase < 1.8f ? 0.92f : 1;  // the hand presses down while it drags
  float x = -reach + 2 * reach * drag;
  if (auto* h = hand.get()) {
    ui::place(*h, ui::at({0.5f, 0}, {72 * press, 90 * press}, {x, mid - 20}, {0.39f, 0.875f}));
    if (auto* img = h->get<engine::Image>()) img->color.a = alpha * shown;
  }
  for (size_t i = 0; i < dots.size(); ++i) {
    auto* d = dots[i].get();
    if (!d) continue;
    // Spaced evenly from -reach to reach; counting at least two keeps a lone dot from dividing by
    // zero.
    float at_x = -reach + 2 * reach * float(i) / float(std::max<size_t>(dots.size(), 2) - 1);
    ui::place(*d, ui::at({0.5f, 0}, {12, 12}, {at_x, mid - 20}));
    if (auto* img = d->get<engine::Image>()) img->color.a = (at_x <= x + 1 ? 0.85f : 0.0f) * alpha * shown;
  }
  if (auto* p = pill.get()) {
    if (auto* img = p->get<engine::Image>()) img->color.a = 0.88f * alpha;
    if (auto* l = p->find("Label"))
      if (auto* text = l->get<engine::Text>()) text->color.a = alpha;
  }
}

}  // namespace helps
