// Templates of the game scene: the cube, the gem, the palette button and the level button, and
// the authored label list and hint colours.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "game/boxgrid.h"
#include "game/btnlvl.h"
#include "game/chooseClr.h"
#include "scenes/game_parts.h"
#include "scenes/scene_style.h"

namespace ui = engine::ui;

namespace scenes {

using engine::Color;

// The scene passes this list to the game manager and also derives from it the max_colors limit for
// level pictures, so a change to the range changes which pictures fit.
std::vector<std::string> label_list() {
  // "10", "11", ... up to 40 colours in all.
  std::vector<std::string> out;
  for (int n = 10; n <= 40; ++n) out.push_back(std::to_string(n));
  return out;
}

// Used twice by the scene: as the spawner's colour list and, through its length, as the max_hints
// limit. Removing an entry therefore also lowers the number of colours a level picture may have.
std::vector<Color> hint_colours() {
  // Light pastels and greys: the dark labels stay readable on every one.
  static const char* hex[] = {
      "f1f3f5", "e3e7ec", "fde2e4", "e2ece9", "fff1c9", "dbe7f6", "f3e1f7", "e6f4d7",
      "fde8d7", "d9f2f4", "ece4f7", "f7f0e3", "e8eef1", "fbe4ec", "e0f0e3", "f6ecd0",
      "dde5f2", "f4e0e9", "e5f3ee", "f9efe0", "e4e1f3", "eef6dc", "fbe9e1", "dcecf0",
      "f0e6d9", "e9e9e9", "f5dde0", "d8ebdf", "f3f0d2", "e1e8f8", "f1e4f3", "e2f1d6",
      "f8e5d6", "d6eef2", "e8e2f6", "efe9de", "e4ebee", "f7e2ea", "dfefe5", "f4ead4",
  };
  std::vector<Color> out;
  for (const char* h : hex) {
    // Red sits in the top byte, then green, then blue: "fde2e4" gives 253, 226 and 228, which
    // become about 0.99, 0.89 and 0.89. Alpha is fixed at 1.
    unsigned v = std::stoul(h, nullptr, 16);
    out.push_back({((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1});
  }
  return out;
}

engine::SceneObject& make_cube_template(engine::World& w) {
  auto& cube = w.create_template("Cube");
  cube.set_tag("box");
  cube.set_layer(kCubeLayer);
  // The grid builder places cubes 1 unit apart, so a width of 0.94 leaves a 0.06 gap between
  // neighbours. The height stays 1, which puts the top face at 0.5 above the centre.
  cube.set_local_scale({0.94f, 1, 0.94f});
  cube.add<engine::MeshRenderer>([](engine::MeshRenderer& m) { m.mesh = engine::MeshKind::cube; });
  cube.add<engine::BoxCollider>();
  cube.add<game::boxgrid>();
  // At 0.52 the label floats 0.02 above the top face, so the two don't share a plane, and the
  // quarter turn about x lays the text flat. It repeats the cube's layer because it is an object
  // of its own.
  engine::ObjectDesc at{.parent = &cube, .position = {0, 0.52f, 0},
                        .rotation = engine::Quat::axis_angle({1, 0, 0}, 90), .layer = kCubeLayer};
  auto& label = w.create("Label", at);
  label.add<engine::Label3D>([](engine::Label3D& t) {
    t.color = style::kBody;
    t.size = 0.5f;
  });
  return cube;
}

engine::SceneObject& make_gem_template(engine::World& w) {
  auto& gem = w.create_template("Gem");
  gem.set_tag("mygem");
  gem.set_local_scale({0.82f, 0.5f, 0.82f});
  gem.add<engine::MeshRenderer>([](engine::MeshRenderer& m) { m.mesh = engine::MeshKind::gem; });
  return gem;
}

engine::SceneObject& make_palette_button_template(engine::World& w, const art::Sprites& art) {
  auto& b = w.create_template("ColorButton");
  b.add<engine::RectElement>([](engine::RectElement& r) { r.size = {96, 96}; });
  auto& face = ui::image(b, {1, 1, 1, 1});
  face.sprite = art.swatch;
  face.preserve_aspect = true;
  // The chooser is added before the button because the button's setup binds a press to it by
  // method name; renaming applyclr means changing the string too.
  auto& chooser = b.add<game::chooseClr>();
  b.add<engine::Button>([&](engine::Button& button) {
    button.pressed_color = {0.85f, 0.85f, 0.85f, 1};
    button.bind(chooser, "applyclr");
  });
  // Child 0, the label the palette reads, and the count of cubes left sit on the swatch itself;
  // their colour follows the swatch's (paint_helps.cpp).
  ui::text(ui::box(w, b, "Label", {0.18f, 0.42f}, {0.82f, 0.8f}, {0, 0}), "", 34, style::kBody);
  ui::text(ui::box(w, b, "Count", {0.22f, 0.2f}, {0.78f, 0.42f}, {0, 0}), "", 20, style::kBody);
  // The anchors are shares of the 96-unit button, so the badge covers its top right corner at
  // about 35 units a side. It starts hidden, as a new button has no finished colour.
  auto& done = ui::box(w, b, "Done", {0.62f, 0.62f}, {0.98f, 0.98f}, {0, 0});
  auto& badge = ui::image(done, style::kTeal, false);
  badge.sprite = art.disc;
  badge.preserve_aspect = true;
  auto& tick = ui::image(ui::box(w, done, "Tick", {0.18f, 0.18f}, {0.82f, 0.82f}, {0, 0}), style::kWhite, false);
  tick.sprite = art.tick;
  tick.preserve_aspect = true;
  done.set_active(false);
  // Created last, so the ring is drawn over the swatch, the texts and the badge. It starts hidden
  // too.
  auto& ring = ui::image(ui::fill(w, b, "Selected"), style::kInk, false);
  ring.sprite = art.ring;
  ring.preserve_aspect = true;
  ring.object().set_active(false);
  return b;
}

engine::SceneObject& make_level_button_template(engine::World& w, const art::Sprites& art) {
  auto& b = w.create_template("LevelButton");
  b.add<engine::RectElement>([](engine::RectElement& r) { r.size = {200, 236}; });
  ui::image(b, {1, 1, 1, 0.96f}, false);
  // Stretched across the 200-unit button less 24, the thumbnail is 176 wide and 176 high. Its
  // centre lies 100 below the top, so it spans 12 to 188 and leaves 48 units at the foot for the
  // caption.
  auto& thumb = ui::box(w, b, "Thumb", {0, 1}, {1, 1}, {-24, 176}, {0, -100});
  thumb.add<engine::Image>([](engine::Image& i) { i.preserve_aspect = true; });
  // The starter and its button sit on the thumbnail, not on the template's root, so code that
  // needs either must look in "Thumb".
  auto& starter = thumb.add<game::btnlvl>();
  thumb.add<engine::Button>([&](engine::Button& button) { button.bind(starter, "instLvl"); });
  auto& caption = ui::box(w, b, "Caption", {0, 0}, {1, 0}, {-16, 40}, {0, 26});
  ui::text(caption, "", 28, style::kBody);
  // Shown on a picture the player has finished (level_panel.cpp).
  auto& done = ui::box(w, b, "Done", {1, 1}, {1, 1}, {44, 44}, {-26, -26});
  auto& badge = ui::image(done, style::kTeal, false);
  badge.sprite = art.disc;
  auto& tick = ui::image(ui::box(w, done, "Tick", {0.16f, 0.16f}, {0.84f, 0.84f}, {0, 0}), style::kWhite, false);
  tick.sprite = art.tick;
  done.set_active(false);
  // Shown on a picture painted in part: a bar along the thumbnail's foot and the share painted
  // (level_panel.cpp).
  auto& progress = ui::box(w, b, "Progress", {0, 0}, {1, 0}, {-40, 30}, {0, 64});
  auto& track = ui::box(w, progress, "Track", {0, 0}, {1, 0}, {0, 8}, {0, 4});
  ui::image(track, {0.16f, 0.2f, 0.3f, 0.25f}, false);
  auto& fill = ui::box(w, track, "Fill", {0, 0}, {0, 1}, {0, 0});
  // With the pivot on the left edge, a wider fill grows to the right only. It starts with no
  // width, which shows as nothing painted.
  fill.get<engine::RectElement>()->pivot = {0, 0.5f};
  ui::image(fill, style::kTeal, false);
  // Centred at 29, 22 with a size of 58 x 24, the pill starts at the left end of the bar and
  // floats 2 units above the 8-unit track.
  auto& pill = ui::box(w, progress, "Pill", {0, 0}, {0, 0}, {58, 24}, {29, 22});
  ui::image(pill, {0.16f, 0.2f, 0.3f, 0.8f}, false);
  ui::text(ui::box(w, pill, "Label", {0, 0}, {1, 1}, {-6, 0}), "", 17, style::kWhite);
  progress.set_active(false);
  return b;
}

}  // namespace scenes
