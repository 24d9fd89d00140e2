// The first-time hint's card: a hand dragging across the view over a trail of dots, under the
// words "Drag to move the pen over cubes with the selected number".
#include <vector>

#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "engine/world.h"
#include "helps/drag_hint.h"
#include "scenes/game_parts.h"
#include "scenes/scene_style.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

constexpr int kDots = 7;
constexpr int kWordsSize = 26;
constexpr float kWordsWidth = 640, kWordsHeight = 64;
const engine::Vec2 kWordsInset{32, 12};

}  // namespace

// Needs parts.canvas, which is used without a null check. The art and both bars are copied from
// `parts` as they are now, so their builders must run first.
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
  // The hand's sprite has its own colours, and a white tint leaves them as drawn.
  ui::image(hand, style::kWhite, false).sprite = parts.art.hand;
  auto& pill = ui::box(w, card, "Words", {0.5f, 0}, {0.5f, 0}, {kWordsWidth, kWordsHeight});
  ui::image(pill, {0.16f, 0.2f, 0.3f, 0.88f}, false);
  // Anchored to the whole pill, the label's size is a difference from it: 640 x 64 less the inset
  // of 32 x 12 leaves 608 x 52.
  ui::text(ui::box(w, pill, "Label", {0, 0}, {1, 1}, kWordsInset * -1.0f),
           "Drag to move the pen over cubes with the selected number", kWordsSize, style::kWhite);
  // Only the card starts hidden; the holder, which carries DragHint, stays active.
  card.set_active(false);
  holder.add<helps::DragHint>([&](helps::DragHint& h) {
    h.card = &card;
    h.hand = &hand;
    h.pill = &pill;
    h.top_bar = parts.hud;
    h.bottom_bar = parts.palette_bar;
    h.dots = std::move(dots);
    h.reach = 150;
    // The word sizes are the constants the pill and label were built with, so the component starts
    // from the same measures.
    h.words_size = kWordsSize;
    h.least_words_size = 20;
    h.words_width = kWordsWidth;
    h.words_height = kWordsHeight;
    h.words_inset = kWordsInset;
    h.gap = 14;
  });
}

}  // namespace scenes
