// The first-time hint: on the player's first level a hand drags across the view under the words
// "Drag to move the pen over cubes with the selected number", until the first cube is painted.
// Then it fades and never comes back (a settings key of ours records that).
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/adaptive_layout.h"
#include "app/game_parts.h"
#include "app/scene_style.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "engine/world.h"
#include "game/PenController.h"

namespace ui = engine::ui;

namespace app {

namespace {

constexpr const char* kDoneKey = "drag_hint_done";
constexpr float kCycle = 2.6f, kFade = 0.4f;
constexpr float kReach = 150;  // half the hand's path, canvas units
constexpr int kDots = 7;

class DragHint : public engine::ComponentOf<DragHint> {
 public:
  engine::ObjectRef card, hand, pill, top_bar, bottom_bar;
  std::vector<engine::ObjectRef> dots;

  void on_frame() override {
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
      fading_ = 0.001f;
    }
    float t = w.time().real_delta;
    if (fading_ > 0) fading_ += t;
    bool show = ((!done && playing) || (fading_ > 0 && fading_ < kFade && playing)) && !paused;
    auto* c = card.get();
    if (!c) return;
    if (c->active_self() != show) c->set_active(show);
    if (!show) {
      clock_ = 0;
      return;
    }
    clock_ += t;
    animate(fading_ > 0 ? 1 - fading_ / kFade : 1);
  }

 private:
  void animate(float alpha) {
    engine::Vec2 units = canvas_units(object());
    float top = units.y, bottom = 0;
    if (auto* h = top_bar.get(); h && h->rect()) top = units.y - h->rect()->rect_size().y;
    if (auto* b = bottom_bar.get(); b && b->rect()) bottom = b->rect()->rect_size().y;
    float mid = (top + bottom) / 2;
    // The words below the hand's path, near where the player's thumb rests.
    if (auto* p = pill.get()) place(*p, at({0.5f, 0}, {std::min(units.x - 32, 640.0f), 64}, {0, std::max(mid - 130, bottom + 50)}));
    float phase = std::fmod(clock_, kCycle);
    float drag = std::clamp((phase - 0.3f) / 1.4f, 0.0f, 1.0f);
    drag = drag * drag * (3 - 2 * drag);
    float shown = phase < 0.3f ? phase / 0.3f : phase < 1.9f ? 1 : std::max(0.0f, 1 - (phase - 1.9f) / 0.4f);
    float press = phase > 0.2f && phase < 1.8f ? 0.92f : 1;  // the hand presses down while it drags
    float x = -kReach + 2 * kReach * drag;
    if (auto* h = hand.get()) {
      place(*h, at({0.5f, 0}, {72 * press, 90 * press}, {x, mid - 20}, {0.39f, 0.875f}));
      if (auto* img = h->get<engine::Image>()) img->color.a = alpha * shown;
    }
    for (size_t i = 0; i < dots.size(); ++i) {
      auto* d = dots[i].get();
      if (!d) continue;
      float at_x = -kReach + 2 * kReach * float(i) / float(kDots - 1);
      place(*d, at({0.5f, 0}, {12, 12}, {at_x, mid - 20}));
      if (auto* img = d->get<engine::Image>()) img->color.a = (at_x <= x + 1 ? 0.85f : 0.0f) * alpha * shown;
    }
    if (auto* p = pill.get()) {
      if (auto* img = p->get<engine::Image>()) img->color.a = 0.88f * alpha;
      if (auto* l = p->find("Label"))
        if (auto* text = l->get<engine::Text>()) text->color.a = alpha;
    }
  }
  float clock_ = 0, fading_ = 0;
  int done_ = -1;  // the settings key, once read
};

}  // namespace

void build_drag_hint(engine::World& w, GameSceneParts& parts) {
  auto& holder = ui::fill(w, *parts.canvas, "DragHint");
  auto& card = ui::fill(w, holder, "Card");
  std::vector<engine::ObjectRef> dots;
  for (int i = 0; i < kDots; ++i) {
    auto& dot = ui::box(w, card, "Dot", {0.5f, 0}, {0.5f, 0}, {12, 12});
    auto& img = ui::image(dot, style::kWhite, false);
    img.sprite = parts.art.disc;
    dots.push_back(&dot);
  }
  auto& hand = ui::box(w, card, "Hand", {0.5f, 0}, {0.5f, 0}, {72, 90});
  ui::image(hand, style::kWhite, false).sprite = parts.art.hand;
  auto& pill = ui::box(w, card, "Words", {0.5f, 0}, {0.5f, 0}, {640, 64});
  ui::image(pill, {0.16f, 0.2f, 0.3f, 0.88f}, false);
  ui::text(ui::box(w, pill, "Label", {0, 0}, {1, 1}, {-32, -12}), "Drag to move the pen over cubes with the selected number",
           26, style::kWhite);
  card.set_active(false);
  holder.add<DragHint>([&](DragHint& h) {
    h.card = &card;
    h.hand = &hand;
    h.pill = &pill;
    h.top_bar = parts.hud;
    h.bottom_bar = parts.palette_bar;
    h.dots = std::move(dots);
  });
}

}  // namespace app
