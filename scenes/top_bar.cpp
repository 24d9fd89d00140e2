// The in-level top bar: back to the level panel, the active colour and its label, the progress of
// the picture; the pause and reward buttons (pause_panel.cpp) sit at its right end, before the
// corner kept for the native ad card. A tall window gets two rows: buttons, then colour and progress.
#include <algorithm>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "helps/adaptive_layout.h"
#include "scenes/game_parts.h"
#include "scenes/scene_style.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

constexpr float kPad = 16, kGap = 12, kButtonH = 56;

void arrange(engine::SceneObject& hud, engine::Vec2 units) {
  const bool narrow = units.x < kNarrowUnits;
  const float row = kTopBarUnits / 2;  // middle of the first row, down from the top
  ui::place(hud, {{0, 1}, {1, 1}, {0, narrow ? 2 * kTopBarUnits - 20 : kTopBarUnits}, {0, 0}, {0.5f, 1}});
  auto* video = hud.find("RewardVideo");
  auto* pause = hud.find("PauseButton");
  const bool video_shown = video && video->active_self();
  const float video_w = narrow ? 200 : 220;
  // The right end: the corner card, then the pause button, then the reward button.
  float right = kCornerAdUnits + 64 + kGap + (video_shown ? video_w + kGap : 0);
  if (auto* b = hud.find("BackButton")) ui::place(*b, ui::at({0, 1}, {150, kButtonH}, {kPad + 75, -row}));
  if (pause) ui::place(*pause, ui::at({1, 1}, {64, kButtonH}, {-(kCornerAdUnits + 32), -row}));
  if (video) ui::place(*video, ui::at({1, 1}, {video_w, kButtonH}, {-(kCornerAdUnits + 64 + kGap + video_w / 2), -row}));
  auto* swatch = hud.find("ActiveColor");
  auto* number = hud.find("ActiveNumber");
  auto* progress = hud.find("Progress");
  if (narrow) {
    // Second row, centred: colour, label, progress.
    const float y = -(kTopBarUnits + 22), width = std::min(units.x - 2 * kPad - 128, 360.0f);
    const float x0 = -(48 + 8 + 56 + kGap + width) / 2;
    if (swatch) ui::place(*swatch, ui::at({0.5f, 1}, {48, 48}, {x0 + 24, y}));
    if (number) ui::place(*number, ui::at({0.5f, 1}, {56, 48}, {x0 + 48 + 8 + 28, y}));
    if (progress) ui::place(*progress, ui::at({0.5f, 1}, {width, 48}, {x0 + 112 + kGap + width / 2, y}));
    return;
  }
  const float x0 = kPad + 150 + 2 * kGap;
  if (swatch) ui::place(*swatch, ui::at({0, 1}, {56, kButtonH}, {x0 + 28, -row}));
  if (number) ui::place(*number, ui::at({0, 1}, {64, kButtonH}, {x0 + 56 + 8 + 32, -row}));
  const float left = x0 + 56 + 8 + 64 + kGap;
  const float width = std::clamp(units.x - left - right - 2 * kGap, 120.0f, 360.0f);
  if (progress) ui::place(*progress, ui::at({0, 1}, {width, kButtonH}, {left + width / 2, -row}));
}

}  // namespace

void build_top_bar(engine::World& w, GameSceneParts& parts) {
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

  hud.add<helps::AdaptiveLayout>([](helps::AdaptiveLayout& l) { l.arrange = arrange; });
  parts.hud = &hud;
  parts.back = &back;
  parts.progress = &progress;
}

}  // namespace scenes
