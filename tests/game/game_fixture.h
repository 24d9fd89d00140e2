/*
 * Builds a playable scene in memory and drives it frame by frame, so that tests can click buttons,
 * press the pointer and read back settings, sounds and ads. `Game::build` makes the templates
 * first, then the pen and the UI, and adds gamemanager last because its setup points at objects
 * made before it. Tests then call `step` once so that the level buttons exist, `start_level` to
 * build a grid and `paint_at` to fill cubes. The raw pointers in `Game` are null until `build`
 * runs, and a reload that builds again replaces them.
 */
#pragma once
// A small game scene for the game tests: world with doubles, gamemanager, pen with a camera
// looking straight down, cube / gem / builder / button templates, a level panel with uimanager.
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/testing/memory_settings.h"
#include "engine/testing/recording_audio.h"
#include "engine/testing/recording_interstitial.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "game/Spawner.h"
#include "game/boxgrid.h"
#include "game/btnlvl.h"
#include "game/chooseClr.h"
#include "game/gamemanager.h"
#include "game/uimanager.h"

namespace gametest {

using engine::Color;
using engine::Vec3;

inline constexpr int kCubeLayer = 8;
inline const Color A{1, 0, 0, 1}, B{0, 1, 0, 1}, C{0, 0, 1, 1}, CLEAR{0, 0, 0, 0};

// A picture from rows listed top first.
inline std::shared_ptr<engine::Texture> picture(const std::vector<std::vector<Color>>& rows_top_first) {
  // The width comes from the first row, so there must be at least one row and no row may be
  // shorter than the first.
  int h = int(rows_top_first.size()), w = int(rows_top_first[0].size());
  auto t = engine::Texture::solid("pic", w, h, CLEAR);
  // Texture row 0 is the bottom one, so the rows are flipped: of three rows, the first listed
  // lands at y = 2 and the last at y = 0.
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) t->set_pixel(x, h - 1 - row, rows_top_first[row][x]);
  return t;
}

// A w x h picture of `n` distinct colours, pixel i has colour i % n.
inline std::shared_ptr<engine::Texture> striped(int w, int h, int n) {
  auto t = engine::Texture::solid("striped", w, h, CLEAR);
  // Red rises and blue falls by 1/64 per colour, which keeps up to 64 colours distinct and inside
  // 0 to 1. With n = 10, pixel 9 gets red 9/64 and pixel 10 starts again at 0.
  for (int i = 0; i < w * h; ++i) t->set_pixel(i % w, i / w, Color{(i % n) / 64.0f, 0.5f, 1 - (i % n) / 64.0f, 1});
  return t;
}

inline engine::SceneObject& node(engine::World& w, std::string name, engine::SceneObject* parent = nullptr,
                                 Vec3 at = {}) {
  engine::ObjectDesc d;
  d.parent = parent;
  d.position = at;
  return w.create(std::move(name), d);
}

inline engine::SceneObject& ui_node(engine::World& w, std::string name, engine::SceneObject* parent,
                                    engine::Vec2 amin = {0, 0}, engine::Vec2 amax = {1, 1}, engine::Vec2 size = {}) {
  auto& o = node(w, std::move(name), parent);
  o.add<engine::RectElement>([&](engine::RectElement& r) {
    r.anchor_min = amin;
    r.anchor_max = amax;
    r.size = size;
  });
  return o;
}

struct Game {
  // These three must be declared before `world`: members are initialized in declaration order, and
  // its initializer copies the pointers. Tests inspect the same objects later.
  std::shared_ptr<engine::MemorySettings> settings = std::make_shared<engine::MemorySettings>();
  std::shared_ptr<engine::RecordingAudio> audio = std::make_shared<engine::RecordingAudio>();
  std::shared_ptr<engine::RecordingInterstitial> interstitial = std::make_shared<engine::RecordingInterstitial>();
  engine::World world{engine::Services{.settings = settings, .audio = audio, .interstitial = interstitial}};
  game::gamemanager* gm = nullptr;
  game::PenController* pen = nullptr;
  engine::SceneObject* panel = nullptr;
  engine::SceneObject* palette = nullptr;
  engine::SceneObject* levels = nullptr;
  engine::SceneObject* effect = nullptr;
  game::uimanager* ui = nullptr;
  // Labels for the colours after the ninth: the tenth gets "A".
  std::vector<std::string> alpha{"A", "B", "C", "D", "E"};

  // Builds the scene with these level pictures; `dev` turns the shortcuts on.
  void build(std::vector<std::shared_ptr<engine::Texture>> pictures, bool dev = false) {
    auto& w = world;
    auto& sounds = node(w, "SoundManager");
    // `audio::` finds the namespace although a member has the same name, because lookup before
    // `::` ignores variables; `audio->` below is the member.
    sounds.add<audio::SoundManager>([&](audio::SoundManager& m) {
      // This order fixes the index in `audio->players`: 0 is tap, 1 is win.
      for (const char* n : {"tap", "win"}) {
        audio::Sounds s;
        s.name = n;
        s.clip = audio->load_clip(n);
        m.sounds.push_back(s);
      }
    });
    auto& ground = node(w, "Ground");
    ground.add<engine::BoxCollider>([](engine::BoxCollider& c) { c.size = {1000, 1, 1000}; });

    auto& cube = w.create_template("Cube");
    cube.set_tag("box");
    cube.set_layer(kCubeLayer);
    cube.add<engine::MeshRenderer>();
    cube.add<engine::BoxCollider>();
    cube.add<game::boxgrid>();
    // `label` reads child 0, so this must stay the cube's first child.
    node(w, "Label", &cube).add<engine::Label3D>();

    auto& gem = w.create_template("Gem");
    gem.set_tag("mygem");
    gem.add<engine::MeshRenderer>();

    auto& builder = w.create_template("GridBuilder");
    builder.set_tag("spawn");
    builder.add<game::Spawner>([&](game::Spawner& s) {
      s.cubePrefab = &cube;
      s.spacing = 1;
      for (int k = 0; k < 20; ++k) s.mycolorlist.push_back({0.9f, 0.9f, 0.9f - k / 100.0f, 1});
    });

    auto& colour_button = w.create_template("ColorButton");
    colour_button.add<engine::RectElement>([](engine::RectElement& r) { r.size = {100, 100}; });
    colour_button.add<engine::Image>();
    auto& chooser = colour_button.add<game::chooseClr>();
    colour_button.add<engine::Button>().bind(chooser, "applyclr");
    ui_node(w, "Label", &colour_button).add<engine::Text>();

    auto& level_button = w.create_template("LevelButton");
    level_button.add<engine::RectElement>([](engine::RectElement& r) { r.size = {100, 100}; });
    // Child order matters: `start_level` clicks the button on child 0, and the tests read the
    // caption from child 1.
    auto& face = ui_node(w, "Thumb", &level_button);
    face.add<engine::Image>();
    auto& starter = face.add<game::btnlvl>();
    face.add<engine::Button>().bind(starter, "instLvl");
    ui_node(w, "Caption", &level_button).add<engine::Text>();

    auto& pen_obj = node(w, "Pen", nullptr, {0, 1, 10});
    // Body must stay child 0: the win test checks that child to see it hidden and shown again.
    node(w, "Body", &pen_obj);
    auto& tip = node(w, "Tip", &pen_obj);
    auto& marker = node(w, "Marker", &tip);
    marker.set_tag("pengem");
    marker.add<engine::MeshRenderer>();
    engine::ObjectDesc cd;
    cd.parent = &pen_obj;
    cd.position = {0, 20, 0};
    // A quarter turn about x points the camera down from 20 above the pen. As a child it travels
    // with the pen, so a screen point maps to another ground point after each move.
    cd.rotation = engine::Quat::axis_angle({1, 0, 0}, 90);
    w.create("Camera", cd).add<engine::Camera>();
    pen = &pen_obj.add<game::PenController>([&](game::PenController& p) {
      p.layerMask = 1u << kCubeLayer;
      // At 1/60 s this allows about 16.7 units a frame, so the speed limit does not cut the short
      // drags of the tests.
      p.speed = 1000;
      p.gem = &gem;
      p.penanim = &tip;
    });

    auto& canvas = ui_node(w, "Canvas", nullptr);
    canvas.add<engine::Canvas>();
    auto& bar = ui_node(w, "Bar", &canvas, {0, 0}, {1, 0}, {0, 200});
    // With the pivot on its lower edge, the 200 high bar rises from the bottom of the screen
    // instead of straddling it.
    bar.get<engine::RectElement>()->pivot = {0.5f, 0};
    palette = &ui_node(w, "Palette", &bar);
    palette->add<engine::ScrollContent>([](engine::ScrollContent& s) { s.cell = {100, 100}; });
    auto& swatch = ui_node(w, "ActiveColor", &canvas, {0, 1}, {0, 1}, {50, 50});
    auto& shown_colour = swatch.add<engine::Image>();
    auto& number = ui_node(w, "ActiveNumber", &canvas, {0, 1}, {0, 1}, {50, 50});
    auto& shown_number = number.add<engine::Text>();
    effect = &ui_node(w, "Effect", &canvas);
    effect->set_active(false);
    panel = &ui_node(w, "LevelsPanel", &canvas);
    levels = &ui_node(w, "Levels", panel);
    levels->add<engine::ScrollContent>([](engine::ScrollContent& s) {
      s.layout = engine::ScrollContent::Layout::grid;
      s.cell = {100, 100};
    });
    ui = &canvas.add<game::uimanager>([&](game::uimanager& u) { u.lvlpanel = panel; });

    auto& manager = node(w, "GameManager");
    gm = &manager.add<game::gamemanager>([&](game::gamemanager& g) {
      g.btnClr = &colour_button;
      g.contentScrl = palette;
      g.showActiveColor = &shown_colour;
      g.showActiveNumber = &shown_number;
      g.alpha = alpha;
      g.spaawner = &builder;
      // Sprite i and texture i must show the same picture, since a level button takes both by its
      // index.
      for (auto& p : pictures) {
        auto s = std::make_shared<engine::Sprite>();
        s->texture = p;
        g.oursprites.push_back(s);
        g.ourtxt.push_back(p);
      }
      g.btnlvl = &level_button;
      g.lvlcontent = levels;
      g.effect = effect;
      g.devkeys = dev;
    });
  }

  void step(int frames = 1, float dt = 1.0f / 60) {
    for (int i = 0; i < frames; ++i) world.step(dt);
  }
  // Clicks level n's button (1-based) and lets the grid build.
  void start_level(size_t n) {
    // `n` must be from 1 to the number of pictures, and a frame must have passed since `build` so
    // that the buttons exist.
    levels->child(n - 1)->child(0)->get<engine::Button>()->click();
    step(2);
  }
  game::Spawner* spawner() {
    // Templates are not found by tag, so this gives null until a level has started, even though
    // the builder template carries the tag.
    auto* s = world.find_with_tag("spawn");
    return s ? s->get<game::Spawner>() : nullptr;
  }
  std::vector<engine::SceneObject*> cubes() {
    // The pointers go stale when another level starts, because that discards the old cubes.
    std::vector<engine::SceneObject*> out;
    for (auto& r : world.find_all_with_tag("box"))
      if (auto* o = r.get()) out.push_back(o);
    return out;
  }
  static std::string label(const engine::SceneObject& cube) { return cube.child(0)->get<engine::Label3D>()->text; }
  // Puts the pen over `cube` and holds the pointer for `frames` frames (in the bottom band, so
  // the pen does not move).
  void paint_at(const engine::SceneObject& cube, int frames = 4) {
    Vec3 p = cube.position();
    pen->object().set_position({p.x, 1, p.z});
    world.input().press({5, 5});
    // Four frames are about 0.067 s, longer than the 0.04 s paint step. The extra frame after the
    // release lets the pen see the pointer up before the next press.
    step(frames);
    world.input().release();
    step();
  }
};

}  // namespace gametest
