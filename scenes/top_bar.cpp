// The in-level top bar: back to the level panel, the active colour and its label, the progress of
// the picture, the coins held and the hint; the pause and reward buttons (pause_panel.cpp) sit at
// its right end, before the corner kept for the native ad card. A tall window gets two rows:
// buttons, then colour, progress and coins.
#include <algorithm>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "helps/adaptive_layout.h"
#include "helps/hint.h"
#include "scenes/game_parts.h"
#include "scenes/scene_style.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

constexpr float kPad = 16, kGap = 12, kButtonH = 56, kHintW = 160, kCoinsW = 104;

void arrange(engine::SceneObject& hud, engine::Vec2 units) {
  const bool narrow = units.x < kNarrowUnits;
  const float row = kTopBarUnits / 2;  // middle of the first row, down from the top
  ui::place(hud, {{0, 1}, {1, 1}, {0, narrow ? 2 * kTopBarUnits - 20 : kTopBarUnits}, {0, 0}, {0.5f, 1}});
  auto* video = hud.find("RewardVideo");
  auto* pause = hud.find("PauseButton");
  auto* hint = hud.find("Hint");
  auto* coins = hud.find("Coins");
  const bool video_shown = video && video->active_self();
  const float video_w = 190;
  // The right end: the corner card, the pause button, the reward button, the hint (and, on a
  // wide bar, the coins held).
  float right = kCornerAdUnits + 64 + kGap;
  if (pause) ui::place(*pause, ui::at({1, 1}, {64, kButtonH}, {-(kCornerAdUnits + 32), -row}));
  if (video) ui::place(*video, ui::at({1, 1}, {video_w, kButtonH}, {-(right + video_w / 2), -row}));
  if (video_shown) right += video_w + kGap;
  const float hint_w = narrow ? std::clamp(units.x - right - (kPad + 150 + kGap), 110.0f, kHintW) : kHintW;
  if (hint) ui::place(*hint, ui::at({1, 1}, {hint_w, kButtonH}, {-(right + hint_w / 2), -row}));
  right += hint_w + kGap;
  if (auto* b = hud.find("BackButton")) ui::place(*b, ui::at({0, 1}, {150, kButtonH}, {kPad + 75, -row}));
  auto* swatch = hud.find("ActiveColor");
  auto* number = hud.find("ActiveNumber");
  auto* progress = hud.find("Progress");
  if (narrow) {
    // Second row, centred: colour, label, progress, coins.
    const float y = -(kTopBarUnits + 22), width = std::clamp(units.x - 2 * kPad - 128 - kCoinsW - kGap, 120.0f, 360.0f);
    const float x0 = -(48 + 8 + 56 + kGap + width + kGap + kCoinsW) / 2;
    if (swatch) ui::place(*swatch, ui::at({0.5f, 1}, {48, 48}, {x0 + 24, y}));
    if (number) ui::place(*number, ui::at({0.5f, 1}, {56, 48}, {x0 + 48 + 8 + 28, y}));
    if (progress) ui::place(*progress, ui::at({0.5f, 1}, {width, 48}, {x0 + 112 + kGap + width / 2, y}));
    if (coins) ui::place(*coins, ui::at({0.5f, 1}, {kCoinsW, 48}, {x0 + 112 + kGap + width + kGap + kCoinsW / 2, y}));
    return;
  }
  if (coins) ui::place(*coins, ui::at({1, 1}, {kCoinsW, kButtonH}, {-(right + kCoinsW / 2), -row}));
  right += kCoinsW + kGap;
  const float x0 = kPad + 150 + 2 * kGap;
  if (swatch) ui::place(*swatch, ui::at({0, 1}, {56, kButtonH}, {x0 + 28, -row}));
  if (number) ui::place(*number, ui::at({0, 1}, {64, kButtonH}, {x0 + 56 + 8 + 32, -row}));
  const float left = x0 + 56 + 8 + 64 + kGap;
  const float width = std::clamp(units.x - left - right - kGap, 120.0f, 360.0f);
  if (progress) ui::place(*progress, ui::at({0, 1}, {width, kButtonH}, {left + width / 2, -row}));
}

}  // namespace

void build_top_bar(engine::World& w, GameSceneParts& parts) {
  // Around the cube a hint shows, under everything else of the interface.
  auto& ring = ui::box(w, *parts.canvas, "HintRing", {0, 0}, {0, 0}, {40, 40});
  ui::image(ring, style::kGold, false).sprite = parts.art.ring;
  ring.set_active(false);
  parts.hint_ring = &ring;
  auto& hud = ui::box(w, *parts.canvas, "HUD", {0, 1}, {1, 1}, {0, kTopBarUnits});
  ui::image(hud, {1, 1, 1, 0.92f}, false);
  auto& back = style::labelled_button(w, hud, "BackButton", "Levels", {0, 1}, {150, kButtonH}, {}, style::kTeal, 28);
  auto& swatch = ui::box(w, hud, "ActiveColor", {0, 1}, {0, 1}, {56, 56});
  parts.active_color = &ui::image(swatch, {1, 1, 1, 1}, false);
  parts.active_color->sprite = parts.art.disc;
  parts.active_color->preserve_aspect = true;
  auto& number = ui::box(w, hud, "ActiveNumber", {0, 1}, {0, 1}, {64, 56});
  parts.active_number = &ui::text(number, "", 40, style::kBody);

  // Painted share of the picture: a label over a track with its fill.
  auto& progress = ui::box(w, hud, "Progress", {0, 1}, {0, 1}, {200, kButtonH});
  ui::text(ui::box(w, progress, "Label", {0, 0.45f}, {1, 1}, {0, 0}), "", 22, style::kMuted);
  auto& track = ui::box(w, progress, "Track", {0, 0.12f}, {1, 0.38f}, {0, 0});
  ui::image(track, {0.86f, 0.88f, 0.9f, 1}, false);
  auto& fill = ui::box(w, track, "Fill", {0, 0}, {0, 1}, {0, 0});
  fill.get<engine::RectElement>()->pivot = {0, 0.5f};
  ui::image(fill, style::kTeal, false);

  // The coins held, and the hint with what the next one costs.
  auto& coins = ui::box(w, hud, "Coins", {1, 1}, {1, 1}, {kCoinsW, kButtonH});
  auto& coin = ui::image(ui::box(w, coins, "Icon", {0, 0.5f}, {0, 0.5f}, {32, 32}, {20, 0}), style::kGold, false);
  coin.sprite = parts.art.disc;
  coin.preserve_aspect = true;
  auto& held = ui::text(ui::box(w, coins, "Label", {0, 0}, {1, 1}, {-44, 0}, {22, 0}), "0", 28, style::kBody);
  auto& hint = style::labelled_button(w, hud, "Hint", "Hint", {1, 1}, {kHintW, kButtonH}, {}, style::kGold, 22);
  // "Hint" over its price. (The bar is hidden until a level starts: its rectangles are set, not placed.)
  auto* caption = hint.find("Label");
  auto* caption_rect = caption->get<engine::RectElement>();
  caption_rect->anchor_min = {0, 0.48f};
  caption_rect->anchor_max = {1, 0.95f};
  caption_rect->size = {-12, 0};
  caption->get<engine::Text>()->color = style::kInk;
  auto& price = ui::text(ui::box(w, hint, "Price", {0, 0.07f}, {1, 0.45f}, {-12, 0}), "", 16, style::kInk);
  hint.add<helps::Hint>([&](helps::Hint& h) {
    h.price = &price;
    h.coins = &held;
    h.ring = parts.hint_ring;
  });
  hint.get<engine::Button>()->bind(*hint.get<helps::Hint>(), "give");

  hud.add<helps::AdaptiveLayout>([](helps::AdaptiveLayout& l) { l.arrange = arrange; });
  parts.hud = &hud;
  parts.back = &back;
  parts.progress = &progress;
}

}  // namespace scenes
