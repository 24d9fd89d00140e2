// The in-level top bar: back to the level panel, the active colour and its label.
#include "app/game_parts.h"
#include "app/scene_style.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"

namespace ui = engine::ui;

namespace app {

// Needs parts.canvas set. Run it before build_win_effect, which copies parts.hud to place its
// ribbon below the bar.
void build_top_bar(engine::World& w, GameSceneParts& parts) {
  // Half the 84 height, 42, lowers the centre so the bar's top edge meets the canvas's.
  auto& hud = ui::box(w, *parts.canvas, "HUD", {0, 1}, {1, 1}, {0, 84}, {0, -42});
  ui::image(hud, {1, 1, 1, 0.9f}, false);
  auto& back = ui::box(w, hud, "BackButton", {0, 0.5f}, {0, 0.5f}, {170, 60}, {100, 0});
  ui::image(back, style::kTeal);
  ui::text(ui::fill(w, back, "Label"), "Levels", 28, style::kWhite);
  back.add<engine::Button>();
  auto& swatch = ui::box(w, hud, "ActiveColor", {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 60}, {-40, 0});
  parts.active_color = &ui::image(swatch, {1, 1, 1, 1}, false);
  // Spans -10 to 90 from the centre, starting where the swatch (-70 to -10) ends.
  auto& number = ui::box(w, hud, "ActiveNumber", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 60}, {40, 0});
  parts.active_number = &ui::text(number, "", 40, style::kBody);
  parts.hud = &hud;
  parts.back = &back;
}

}  // namespace app
