// The game scene, as its designer lays it out. Each screen has its own builder (game_parts.h);
// this file puts them together in drawing order and holds the values that tie them: the sounds,
// the ground and table, the grid builder, the level catalogue and the game manager.
#include <filesystem>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "engine/world.h"
#include "game/Spawner.h"
#include "game/colors.h"
#include "game/gamemanager.h"
#include "game/uimanager.h"
#include "helps/kept_painting.h"
#include "helps/text_fit.h"
#include "i18n/ItemTransalte.h"
#include "scenes/ad_objects.h"
#include "scenes/game_parts.h"
#include "scenes/language_objects.h"
#include "scenes/level_catalogue.h"
#include "scenes/scenes.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

namespace fs = std::filesystem;

fs::path assets_root(engine::World& world) {
  fs::path streaming = world.resources().streaming_assets_path();
  return streaming.has_parent_path() ? streaming.parent_path() : fs::path("assets");
}

void build_sounds(engine::World& w, const fs::path& root) {
  auto& sounds = w.create("SoundManager");
  sounds.add<audio::SoundManager>([&](audio::SoundManager& m) {
    for (auto [name, volume] : {std::pair<const char*, float>{"tap", 0.6f}, {"win", 0.9f}}) {
      audio::Sounds s;
      s.name = name;
      s.volume = volume;
      s.clip = w.audio().load_clip((root / "sounds" / (std::string(name) + ".wav")).string());
      m.sounds.push_back(s);
    }
  });
}

// The ground that the pointer's ray lands on (its top lies level with the cube tops) and the
// table the picture is painted on.
void build_ground(engine::World& w) {
  auto& ground = w.create("Ground");
  ground.add<engine::BoxCollider>([](engine::BoxCollider& c) { c.size = {4000, 1, 4000}; });
  auto& table = w.create("Table", {.position = {0, -0.6f, 12}});
  table.set_local_scale({400, 0.2f, 400});
  table.add<engine::MeshRenderer>([](engine::MeshRenderer& m) { m.color = {0.86f, 0.9f, 0.94f, 1}; });
}

}  // namespace

void build_game_scene(engine::World& world, const SceneOptions& options) {
  build_ad_manager(world, options);
  build_language_manager(world, options);
  auto& w = world;
  fs::path root = assets_root(w);
  auto alpha = label_list();
  auto hints = hint_colours();

  build_sounds(w, root);
  build_ground(w);

  auto& cube = make_cube_template(w);
  auto& gem = make_gem_template(w);
  auto& builder = w.create_template("GridBuilder");
  builder.set_tag("spawn");
  builder.add<game::Spawner>([&](game::Spawner& s) {
    s.cubePrefab = &cube;
    s.zPos = 12;
    s.spacing = 1;
    s.mycolorlist = hints;
  });
  builder.add<helps::KeptPainting>();  // after the Spawner: it starts once the grid is built
  GameSceneParts parts;
  parts.art = art::draw_sprites();
  auto& color_button = make_palette_button_template(w, parts.art);
  auto& level_button = make_level_button_template(w, parts.art);

  // The level catalogue: the built-in levels, then the pictures the player added; or only the
  // folder the command line names.
  std::string folder = options.levels_dir.empty() ? (root / "levels").string() : options.levels_dir;
  LevelLimits limits{.max_colors = game::label_count(alpha), .max_hints = hints.size(), .max_side = 256};
  auto catalogue = load_level_catalogue(w.resources(), w.log(), folder, limits);
  if (options.levels_dir.empty())
    for (auto& added : load_added_pictures(w.resources(), w.log(), options.pictures_dir, limits))
      catalogue.push_back(std::move(added));
  std::vector<helps::LevelPicture> pictures;
  for (auto& level : catalogue) pictures.push_back({level.picture, level.file});

  build_pen(w, gem, parts);

  // Interface, in drawing order.
  parts.canvas = &ui::canvas(w, "Canvas", 0);
  build_top_bar(w, parts);
  build_palette_bar(w, parts);
  build_win_effect(w, parts);
  build_drag_hint(w, parts);
  build_level_panel(w, parts, std::move(pictures));
  build_paint_helps(w, parts);
  add_view_zoom(parts);

  auto& ui_switch = parts.canvas->add<game::uimanager>([&](game::uimanager& u) { u.lvlpanel = parts.levels_panel; });
  parts.back->get<engine::Button>()->bind(ui_switch, "backtolvlpaanel");
  parts.resume->get<engine::Button>()->bind(ui_switch, "backtolvl");

  if (catalogue.empty()) {
    w.log().write("no usable level picture in '" + folder + "'", engine::Severity::warning);
    auto& empty = ui::box(w, *parts.levels_panel, "Empty", {0, 0.5f}, {1, 0.5f}, {-80, 120});
    ui::text(empty, "No pictures to paint in " + folder + "\nAdd PNG files there and start again.", 30,
             {0.5f, 0.25f, 0.2f, 1});
    empty.add<i18n::ItemTransalte>([&](i18n::ItemTransalte& t) {
      t.transstr = "没有可以涂色的图片：" + folder + "\n请在那里放入 PNG 图片后重新启动。";
    });
  }

  auto& manager = w.create("GameManager");
  manager.add<game::gamemanager>([&](game::gamemanager& g) {
    g.btnClr = &color_button;
    g.contentScrl = parts.palette;
    g.showActiveColor = parts.active_color;
    g.showActiveNumber = parts.active_number;
    g.alpha = alpha;
    g.spaawner = &builder;
    for (auto& level : catalogue) {
      g.oursprites.push_back(level.thumbnail);
      g.ourtxt.push_back(level.picture);
    }
    g.btnlvl = &level_button;
    g.lvlcontent = parts.levels;
    g.effect = parts.effect;
    g.devkeys = options.dev;
  });

  build_game_ad_objects(w, options, parts);
  build_settings_dialog(w, parts);
  build_quit_dialog(w, parts, options.desktop);
  // Over the other dialogs: a picture may be dropped while one is open.
  if (!options.pictures_dir.empty()) build_picture_drop(w, parts, options.pictures_dir, limits);
  build_back_steps(w, parts);
  build_language_objects(w, parts);
  // Last, so it fits the texts after every layout and translation of the frame has run.
  parts.canvas->add<helps::TextFit>();
}

}  // namespace scenes
