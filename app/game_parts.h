#pragma once
// The game scene is put together from one builder per screen or overlay, each in its own file;
// GameSceneParts carries the objects one builder makes and another needs. The game scene builder
// (game_scene.cpp) calls them in order and fills the parts as it goes.
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace app {

struct GameSceneParts {
  engine::SceneObject* canvas = nullptr;        // the root "Canvas" of the game UI
  engine::SceneObject* levels_panel = nullptr;  // "LevelsPanel"
  engine::SceneObject* levels = nullptr;        // the level panel's button grid (ScrollContent)
  engine::SceneObject* resume = nullptr;        // the level panel's "Continue" button
  engine::SceneObject* hud = nullptr;           // in-level top bar (back button, colour display)
  engine::SceneObject* back = nullptr;          // the top bar's button back to the level panel
  engine::Image* active_color = nullptr;        // the top bar's active-colour swatch
  engine::Text* active_number = nullptr;        // the top bar's active label
  engine::SceneObject* palette_bar = nullptr;   // the bottom bar
  engine::SceneObject* palette = nullptr;       // the palette buttons' container (ScrollContent)
  engine::SceneObject* effect = nullptr;        // the win effect, hidden until a win
  engine::SceneObject* pen = nullptr;           // the pen with the main camera under it
  engine::SceneObject* pause_panel = nullptr;   // "PausePanel"
  engine::SceneObject* game_center_dialog = nullptr;  // "GameCenterDialog"
};

// Constants of the game scene that more than one builder depends on.
inline constexpr int kCubeLayer = 8;
inline constexpr float kPaletteBarPixels = 200;  // touches here pick colours and never steer the pen
inline constexpr float kBannerPixels = 84;       // the host's banner strip along the bottom edge

// --- templates (game_templates.cpp)
engine::SceneObject& make_cube_template(engine::World& w);
engine::SceneObject& make_gem_template(engine::World& w);
engine::SceneObject& make_palette_button_template(engine::World& w);
engine::SceneObject& make_level_button_template(engine::World& w);
// Labels of palette entries from the tenth on, and one hint colour per palette index.
std::vector<std::string> label_list();
std::vector<engine::Color> hint_colours();

// --- the pen with its marker and the main camera (pen_object.cpp)
engine::SceneObject& build_pen(engine::World& w, engine::SceneObject& gem_template, GameSceneParts& parts);

// --- screens, each on the game canvas (one file each)
void build_top_bar(engine::World& w, GameSceneParts& parts);       // top_bar.cpp
void build_palette_bar(engine::World& w, GameSceneParts& parts);   // palette_bar.cpp
void build_win_effect(engine::World& w, GameSceneParts& parts);    // win_effect.cpp
void build_level_panel(engine::World& w, GameSceneParts& parts);   // level_panel.cpp
void build_pause_panel(engine::World& w, GameSceneParts& parts);   // pause_panel.cpp
// More-games and privacy buttons, the daily game-centre entry and its dialog (platform_buttons.cpp).
void build_platform_buttons(engine::World& w, GameSceneParts& parts);
// The splash the ad manager shows in the domestic region, under its own canvas (logo_cover.cpp).
void build_logo_cover(engine::World& w, engine::SceneObject& ad_canvas);

}  // namespace app
