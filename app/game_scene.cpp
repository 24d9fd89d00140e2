// The game scene, as its designer lays it out: every authored value of the colouring game lives
// here (templates, pen, camera, panels, palette bar, sounds, hint colours, labels, levels).
#include <filesystem>
#include <string>
#include <vector>

#include "app/ad_objects.h"
#include "app/level_catalogue.h"
#include "app/scenes.h"
#include "engine/ui_parts.h"
#include "audio/SoundManager.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "game/Spawner.h"
#include "game/boxgrid.h"
#include "game/btnlvl.h"
#include "game/chooseClr.h"
#include "game/gamemanager.h"
#include "game/uimanager.h"

namespace ui = engine::ui;

namespace app {

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vec2;
using engine::Vec3;

// The cube template, its label and the pen's layerMask are built from this one constant, so the
// pen's mask keeps matching the cubes when the number changes.
constexpr int kCubeLayer = 8;
constexpr float kPaletteBarPixels = 200;  // touches here pick colours and never steer the pen
constexpr float kCameraPitch = 58;        // degrees below the horizon
constexpr float kCameraHeight = 9;        // above the pen
constexpr float kBannerPixels = 84;       // the host's banner strip along the bottom edge

// Keeps a bottom- or top-anchored bar at a fixed height in window pixels, whatever the canvas
// scale, so the pen's 200-pixel band and the palette bar stay the same strip.
class PixelHeight : public engine::ComponentOf<PixelHeight> {
 public:
  float pixels = 0;
  void on_create() override { apply(); }
  void on_frame() override { apply(); }

 private:
  // The element's size is in canvas units, so the wanted pixels are divided by the canvas scale:
  // 200 pixels at scale 2 give a height of 100. Running again on each frame picks up a scale that
  // has changed since.
  void apply() {
    auto* r = object().get<engine::RectElement>();
    if (!r) return;
    // A scale of zero or less counts as 1, which avoids dividing by zero.
    float s = r->scale() > 0 ? r->scale() : 1;
    r->size.y = pixels / s;
  }
};

// Labels of palette entries from the tenth on: "10", "11", ... up to 40 colours in all.
std::vector<std::string> label_list() {
  // This makes 31 labels; build_game_scene adds 9 to that count to get its limit of 40 colours.
  std::vector<std::string> out;
  for (int n = 10; n <= 40; ++n) out.push_back(std::to_string(n));
  return out;
}

// Hint colours, one per palette index: light pastels and greys, dark labels stay readable.
std::vector<Color> hint_colours() {
  // The table has 40 entries, matching the 40 palette numbers. Its length becomes max_hints, so
  // removing an entry also lowers the number of colours a picture may have.
  static const char* hex[] = {
      "f1f3f5", "e3e7ec", "fde2e4", "e2ece9", "fff1c9", "dbe7f6", "f3e1f7", "e6f4d7",
      "fde8d7", "d9f2f4", "ece4f7", "f7f0e3", "e8eef1", "fbe4ec", "e0f0e3", "f6ecd0",
      "dde5f2", "f4e0e9", "e5f3ee", "f9efe0", "e4e1f3", "eef6dc", "fbe9e1", "dcecf0",
      "f0e6d9", "e9e9e9", "f5dde0", "d8ebdf", "f3f0d2", "e1e8f8", "f1e4f3", "e2f1d6",
      "f8e5d6", "d6eef2", "e8e2f6", "efe9de", "e4ebee", "f7e2ea", "dfefe5", "f4ead4",
  };
  std::vector<Color> out;
  for (const char* h : hex) {
    // Splits RRGGBB into channels: "f1f3f5" gives 241, 243 and 245, about 0.945, 0.953 and 0.961.
    // std::stoul throws on text that doesn't start as a hex number, so such an entry would stop
    // the scene from being built.
    unsigned v = std::stoul(h, nullptr, 16);
    out.push_back({((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1});
  }
  return out;
}

// Takes the folder that holds the streaming assets: "data/streaming" gives "data". A bare name or
// an empty path has no parent and falls back to the relative "assets".
fs::path assets_root(engine::World& world) {
  fs::path streaming = world.resources().streaming_assets_path();
  return streaming.has_parent_path() ? streaming.parent_path() : fs::path("assets");
}

// Pass a null parent for an object at the top of the scene, as the pen and the managers do. The
// world creates the object, and callers hold just a reference.
engine::SceneObject& object_under(engine::World& w, engine::SceneObject* parent, std::string name, Vec3 at,
                                  engine::Quat rotation = {}, int layer = 0, std::string tag = {}) {
  engine::ObjectDesc desc;
  desc.parent = parent;
  desc.position = at;
  desc.rotation = rotation;
  desc.layer = layer;
  desc.tag = std::move(tag);
  return w.create(std::move(name), desc);
}

void add_mesh(engine::SceneObject& o, engine::MeshKind kind, Color c, bool lit = true) {
  o.add<engine::MeshRenderer>([&](engine::MeshRenderer& m) {
    m.mesh = kind;
    m.color = c;
    m.lit = lit;
  });
}

engine::SceneObject& make_cube_template(engine::World& w) {
  auto& cube = w.create_template("Cube");
  cube.set_tag("box");
  cube.set_layer(kCubeLayer);
  // At the Spawner's spacing of 1, a width of 0.94 leaves a gap of 0.06 between neighbouring
  // cubes. The height stays 1, which the ground and table heights rely on.
  cube.set_local_scale({0.94f, 1, 0.94f});
  add_mesh(cube, engine::MeshKind::cube, {1, 1, 1, 1});
  cube.add<engine::BoxCollider>();
  cube.add<game::boxgrid>();
  // The cube's top is 0.5 above its centre, so 0.52 lifts the label just clear of the face. The
  // quarter turn about x lays the text flat on it.
  auto& label = object_under(w, &cube, "Label", {0, 0.52f, 0}, engine::Quat::axis_angle({1, 0, 0}, 90), kCubeLayer);
  label.add<engine::Label3D>([](engine::Label3D& t) {
    t.color = {0.2f, 0.22f, 0.27f, 1};
    t.size = 0.5f;
  });
  return cube;
}

engine::SceneObject& make_gem_template(engine::World& w) {
  auto& gem = w.create_template("Gem");
  gem.set_tag("mygem");
  gem.set_local_scale({0.82f, 0.5f, 0.82f});
  add_mesh(gem, engine::MeshKind::gem, {1, 1, 1, 1});
  return gem;
}

// The button calls the chooser by method name, so "applyclr" has to stay spelled as chooseClr has
// it. The size of 96 x 58 is repeated as the palette's scroll cell; change both together.
engine::SceneObject& make_palette_button_template(engine::World& w) {
  auto& b = w.create_template("ColorButton");
  b.add<engine::RectElement>([](engine::RectElement& r) { r.size = {96, 58}; });
  ui::image(b, {1, 1, 1, 1});
  auto& chooser = b.add<game::chooseClr>();
  b.add<engine::Button>([&](engine::Button& button) {
    button.pressed_color = {0.85f, 0.85f, 0.85f, 1};
    button.bind(chooser, "applyclr");
  });
  // The label hangs under the swatch, on the bar's light background, readable on any colour.
  auto& label = ui::box(w, b, "Label", {0, 0}, {1, 0}, {0, 30}, {0, -17});
  ui::text(label, "", 24, {0.2f, 0.22f, 0.27f, 1});
  return b;
}

// The btnlvl part and the Button sit on the thumbnail, not on the root of the template. The size
// of 200 x 236 matches the cell of the levels grid.
engine::SceneObject& make_level_button_template(engine::World& w) {
  auto& b = w.create_template("LevelButton");
  b.add<engine::RectElement>([](engine::RectElement& r) { r.size = {200, 236}; });
  ui::image(b, {1, 1, 1, 0.96f}, false);
  // The width is the parent's 200 less 24, so the thumbnail is a 176 x 176 square, 12 units from
  // the top and the sides.
  auto& thumb = ui::box(w, b, "Thumb", {0, 1}, {1, 1}, {-24, 176}, {0, -100});
  thumb.add<engine::Image>([](engine::Image& i) { i.preserve_aspect = true; });
  auto& starter = thumb.add<game::btnlvl>();
  thumb.add<engine::Button>([&](engine::Button& button) { button.bind(starter, "instLvl"); });
  auto& caption = ui::box(w, b, "Caption", {0, 0}, {1, 0}, {0, 44}, {0, 30});
  ui::text(caption, "", 28, {0.2f, 0.22f, 0.27f, 1});
  return b;
}

// Builds the chain Pen, Body, Tip, with the ring and the marker under the tip. The camera hangs on
// the pen itself, so it travels with the pen but takes no part in movement of the tip, which is
// what the controller gets as penanim.
engine::SceneObject& make_pen(engine::World& w, engine::SceneObject& gem) {
  auto& pen = object_under(w, nullptr, "Pen", {0, 1, 10});
  auto& body = object_under(w, &pen, "Body", {0, 0, 0});
  auto& tip = object_under(w, &body, "Tip", {0, 0, 0});
  auto& ring = object_under(w, &tip, "Ring", {0, 0.05f, 0});
  ring.set_local_scale({1.25f, 0.08f, 1.25f});
  add_mesh(ring, engine::MeshKind::cylinder, {1, 1, 1, 1}, false);
  auto& marker = object_under(w, &tip, "Marker", {0, 0.3f, 0}, {}, 0, "pengem");
  marker.set_local_scale({0.7f, 0.45f, 0.7f});
  add_mesh(marker, engine::MeshKind::gem, {1, 1, 1, 1});
  // The pen is at height 1, so the camera is 10 above y = 0. Set back by 10 / tan(58°), about
  // 6.25, and pitched down 58 degrees, it looks at the point of that plane straight below the pen.
  // The 1 in the formula is the pen's own y and must follow it.
  auto& cam = object_under(w, &pen, "Main Camera",
                           {0, kCameraHeight, -(1 + kCameraHeight) / std::tan(kCameraPitch * 3.14159265f / 180)},
                           engine::Quat::axis_angle({1, 0, 0}, kCameraPitch));
  cam.add<engine::Camera>([](engine::Camera& c) {
    c.fov_y = 50;
    c.background = {0.93f, 0.95f, 0.97f, 1};
  });
  pen.add<game::PenController>([&](game::PenController& p) {
    // Layers are bits in the mask: layer 8 becomes 1 << 8, or 256.
    p.layerMask = 1u << kCubeLayer;
    p.speed = 40;
    p.gem = &gem;
    p.penanim = &tip;
  });
  return pen;
}

}  // namespace

// Builds in order of dependence: templates first, then the pen and the interface, then the
// catalogue, and the game manager near the end because it takes pointers to nearly everything
// before it. The ad objects come last, as they need the canvas, the levels panel and the HUD.
void build_game_scene(engine::World& world, const Options& options) {
  build_ad_manager(world, options);
  auto& w = world;
  fs::path root = assets_root(w);
  auto alpha = label_list();
  auto hints = hint_colours();

  // Sounds.
  auto& sounds = object_under(w, nullptr, "SoundManager", {});
  sounds.add<audio::SoundManager>([&](audio::SoundManager& m) {
    // The file name is derived from the sound's name, so "tap" loads sounds/tap.wav under the
    // assets root.
    for (auto [name, volume] : {std::pair<const char*, float>{"tap", 0.6f}, {"win", 0.9f}}) {
      audio::Sounds s;
      s.name = name;
      s.volume = volume;
      s.clip = w.audio().load_clip((root / "sounds" / (std::string(name) + ".wav")).string());
      m.sounds.push_back(s);
    }
  });

  // The ground that the pointer's ray lands on: its top lies level with the cube tops.
  auto& ground = object_under(w, nullptr, "Ground", {0, 0, 0});
  // The box is 1 high and centred on y = 0, which puts its top at 0.5. It has no mesh, so nothing
  // of it is drawn; the table below is what shows.
  ground.add<engine::BoxCollider>([](engine::BoxCollider& c) { c.size = {4000, 1, 4000}; });
  // With its centre at -0.6 and a thickness of 0.2, the table's top is at -0.5, level with the
  // underside of a cube centred on y = 0.
  auto& table = object_under(w, nullptr, "Table", {0, -0.6f, 12});
  table.set_local_scale({400, 0.2f, 400});
  add_mesh(table, engine::MeshKind::cube, {0.86f, 0.9f, 0.94f, 1});

  auto& cube = make_cube_template(w);
  auto& gem = make_gem_template(w);
  auto& builder = w.create_template("GridBuilder");
  builder.set_tag("spawn");
  builder.add<game::Spawner>([&](game::Spawner& s) {
    s.cubePrefab = &cube;
    s.zPos = 12;
    s.spacing = 1;
    // The size of this same list is used below as max_hints, so the catalogue rejects a picture
    // that has more colours than there are hints.
    s.mycolorlist = hints;
  });
  auto& color_button = make_palette_button_template(w);
  auto& level_button = make_level_button_template(w);
  make_pen(w, gem);

  // Interface.
  auto& canvas = ui::canvas(w, "Canvas", 0);

  auto& hud = ui::box(w, canvas, "HUD", {0, 1}, {1, 1}, {0, 84}, {0, -42});
  ui::image(hud, {1, 1, 1, 0.9f}, false);
  auto& back = ui::box(w, hud, "BackButton", {0, 0.5f}, {0, 0.5f}, {170, 60}, {100, 0});
  ui::image(back, {0.16f, 0.62f, 0.56f, 1});
  ui::text(ui::fill(w, back, "Label"), "Levels", 28, {1, 1, 1, 1});
  auto& swatch = ui::box(w, hud, "ActiveColor", {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 60}, {-40, 0});
  auto& active_color = ui::image(swatch, {1, 1, 1, 1}, false);
  auto& number = ui::box(w, hud, "ActiveNumber", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 60}, {40, 0});
  auto& active_number = ui::text(number, "", 40, {0.2f, 0.22f, 0.27f, 1});

  auto& bar = ui::box(w, canvas, "PaletteBar", {0, 0}, {1, 0}, {0, kPaletteBarPixels});
  // With the pivot on the bottom edge, a height set by PixelHeight grows upwards; a centred pivot
  // would push half of it below the window.
  bar.get<engine::RectElement>()->pivot = {0.5f, 0};
  bar.add<PixelHeight>([](PixelHeight& p) { p.pixels = kPaletteBarPixels; });
  ui::image(bar, {0.98f, 0.97f, 0.95f, 0.97f});
  // The swatches sit above the host's banner strip, which covers the bottom of the bar.
  auto& palette = ui::box(w, bar, "Palette", {0, 0}, {1, 1}, {-24, -kBannerPixels}, {0, kBannerPixels / 2});
  palette.add<engine::ScrollContent>([](engine::ScrollContent& s) {
    s.layout = engine::ScrollContent::Layout::row;
    s.cell = {96, 58};
    s.spacing = {16, 0};
    s.padding = 8;
  });

  auto& effect = ui::fill(w, canvas, "WinEffect");
  auto& banner = ui::box(w, effect, "Banner", {0, 0.8f}, {1, 0.8f}, {0, 120}, {0, 0});
  ui::image(banner, {1, 0.82f, 0.4f, 0.92f}, false);
  ui::text(ui::fill(w, banner, "Label"), "Well done!", 72, {0.45f, 0.2f, 0.1f, 1});
  static const Color confetti[] = {{0.9f, 0.22f, 0.27f, 1}, {0.16f, 0.62f, 0.56f, 1}, {0.27f, 0.48f, 0.62f, 1},
                                   {0.96f, 0.64f, 0.38f, 1}, {0.45f, 0.04f, 0.72f, 1}};
  for (int i = 0; i < 24; ++i) {
    // Scatters the bits without random numbers, so the pattern is the same on every run. As 7 and
    // 24 share no factor, the 24 bits get 24 different columns from 0.04 to 0.96. Bit 1 lands in
    // column 7, at fx = 0.32, and in row 18 % 17 = 1, at fy of about 0.36.
    float fx = 0.04f + 0.92f * ((i * 7) % 24) / 23.0f, fy = 0.32f + 0.62f * ((i * 13 + 5) % 17) / 16.0f;
    auto& bit = ui::box(w, effect, "Confetti", {fx, fy}, {fx, fy}, {i % 2 ? 18.f : 12.f, i % 3 ? 12.f : 22.f});
    ui::image(bit, confetti[i % 5], false);
  }
  // Built complete but switched off; the game manager receives it as its effect.
  effect.set_active(false);

  auto& panel = ui::fill(w, canvas, "LevelsPanel");
  ui::image(panel, {0.95f, 0.93f, 0.89f, 1});
  ui::text(ui::box(w, panel, "Title", {0, 1}, {1, 1}, {0, 70}, {0, -56}), "cubepaint", 56, {0.16f, 0.2f, 0.3f, 1});
  ui::text(ui::box(w, panel, "Subtitle", {0, 1}, {1, 1}, {0, 36}, {0, -104}), "Pick a picture and paint it by numbers",
           26, {0.4f, 0.42f, 0.45f, 1});
  auto& resume = ui::box(w, panel, "ResumeButton", {1, 1}, {1, 1}, {190, 60}, {-115, -56});
  ui::image(resume, {0.16f, 0.62f, 0.56f, 1});
  ui::text(ui::fill(w, resume, "Label"), "Continue", 28, {1, 1, 1, 1});
  // 150 units shorter than the panel and moved down 65, which leaves 140 free at the top for the
  // titles and 10 at the bottom.
  auto& levels = ui::box(w, panel, "Levels", {0, 0}, {1, 1}, {-60, -150}, {0, -65});
  levels.add<engine::ScrollContent>([](engine::ScrollContent& s) {
    s.layout = engine::ScrollContent::Layout::grid;
    s.cell = {200, 236};
    s.spacing = {26, 26};
    s.padding = 16;
    s.center = true;
  });

  // The switch sits on the canvas, outside the panel it is given. Both buttons below reach it by
  // method name, so those strings must keep the spelling used in uimanager.
  auto& ui_switch = canvas.add<game::uimanager>([&](game::uimanager& u) { u.lvlpanel = &panel; });
  back.add<engine::Button>().bind(ui_switch, "backtolvlpaanel");
  resume.add<engine::Button>().bind(ui_switch, "backtolvl");

  // The level catalogue.
  std::string folder = options.levels_dir.empty() ? (root / "levels").string() : options.levels_dir;
  // Nine colours plus the 31 labels from "10" on give 40, and there are 40 hints. Deriving both
  // limits from the lists keeps a level from needing a label or hint that isn't there.
  LevelLimits limits{.max_colors = 9 + alpha.size(), .max_hints = hints.size(), .max_side = 256};
  auto catalogue = load_level_catalogue(w.resources(), w.log(), folder, limits);
  // An empty catalogue isn't fatal: the scene is still built, the panel shows the message, and the
  // game manager gets empty lists.
  if (catalogue.empty()) {
    w.log().write("no usable level picture in '" + folder + "'");
    ui::text(ui::box(w, panel, "Empty", {0, 0.5f}, {1, 0.5f}, {-80, 120}),
             "No pictures to paint in " + folder + "\nAdd PNG files there and start again.", 30,
             {0.5f, 0.25f, 0.2f, 1});
  }

  auto& manager = object_under(w, nullptr, "GameManager", {});
  manager.add<game::gamemanager>([&](game::gamemanager& g) {
    g.btnClr = &color_button;
    g.contentScrl = &palette;
    g.showActiveColor = &active_color;
    g.showActiveNumber = &active_number;
    g.alpha = alpha;
    g.spaawner = &builder;
    // The two lists are filled in step, so one index means the same level in both.
    for (auto& level : catalogue) {
      g.oursprites.push_back(level.thumbnail);
      g.ourtxt.push_back(level.picture);
    }
    g.btnlvl = &level_button;
    g.lvlcontent = &levels;
    g.effect = &effect;
    g.devkeys = options.dev;
  });

  GameSceneParts parts;
  parts.canvas = &canvas;
  parts.levels_panel = &panel;
  parts.hud = &hud;
  build_game_ad_objects(w, options, parts);
}

}  // namespace app
