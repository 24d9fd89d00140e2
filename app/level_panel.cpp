// The level panel: title, "Continue" back into the running level, and the grid of level buttons
// that the game manager fills from the catalogue.
#include "app/game_parts.h"
#include "app/scene_style.h"
#include "app/ui_pictures.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"

namespace ui = engine::ui;

namespace app {

void build_level_panel(engine::World& w, GameSceneParts& parts) {
  auto& panel = ui::fill(w, *parts.canvas, "LevelsPanel");
  ui::image(panel, style::kPaper);
  auto& title = ui::box(w, panel, "Title", {0, 1}, {1, 1}, {0, 70}, {0, -56});
  if (auto logo = ui_picture(w, "title_logo")) {
    auto& image = ui::image(title, style::kWhite, false);
    image.sprite = logo;
    image.preserve_aspect = true;
  } else {
    ui::text(title, "cubepaint", 56, style::kInk);
  }
  ui::text(ui::box(w, panel, "Subtitle", {0, 1}, {1, 1}, {0, 36}, {0, -104}), "Pick a picture and paint it by numbers",
           26, style::kMuted);
  auto& resume = ui::box(w, panel, "ResumeButton", {1, 1}, {1, 1}, {190, 60}, {-115, -56});
  if (!picture_button(w, resume, "btn_continue")) {
    ui::image(resume, style::kTeal);
    ui::text(ui::fill(w, resume, "Label"), "Continue", 28, style::kWhite);
    resume.add<engine::Button>();
  }
  auto& levels = ui::box(w, panel, "Levels", {0, 0}, {1, 1}, {-60, -150}, {0, -65});
  ui::image(levels, {0, 0, 0, 0});  // invisible, so a drag that starts between two buttons scrolls too
  levels.add<engine::ScrollContent>([](engine::ScrollContent& s) {
    s.layout = engine::ScrollContent::Layout::grid;
    s.cell = {200, 236};
    s.spacing = {26, 26};
    s.padding = 16;
    s.center = true;
  });
  parts.levels_panel = &panel;
  parts.levels = &levels;
  parts.resume = &resume;
}

}  // namespace app
