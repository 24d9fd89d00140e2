#pragma once
// The game scene is put together from one builder per screen or overlay, each in its own file;
// GameSceneParts carries the objects one builder makes and another needs. The game scene builder
// (game_scene.cpp) calls them in order and fills the parts as it goes.
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "helps/kept_painting.h"
#include "scenes/art.h"
#include "scenes/level_catalogue.h"
#include "scenes/scene_options.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
namespace helps {
class PictureDrop;
}  // namespace helps

namespace scenes {

struct GameSceneParts {
  art::Sprites art{};                           // the interface's drawn pictures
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
  engine::SceneObject* camera = nullptr;        // the main camera (framing and zoom)
  engine::SceneObject* progress = nullptr;      // the top bar's progress: "Fill" and "Label" children
  engine::SceneObject* hint_ring = nullptr;     // around the cube a hint shows
  engine::SceneObject* pause_panel = nullptr;   // "PausePanel"
  engine::SceneObject* game_center_dialog = nullptr;  // "GameCenterDialog"
  engine::SceneObject* settings_dialog = nullptr;     // "SettingsDialog"
  engine::SceneObject* quit_dialog = nullptr;         // "QuitDialog"
  engine::SceneObject* picture_size_dialog = nullptr; // "PictureSizeDialog"
};

// Constants of the game scene that more than one builder depends on.
inline constexpr int kCubeLayer = 8;
// Room kept for the host's ads, in canvas units (the game's density-independent unit): a phone
// banner is 50 dp along the bottom edge, and myadmanager asks for the native icon card in the
// top-right corner, where the bars leave this much free.
inline constexpr float kBannerUnits = 50;
inline constexpr float kCornerAdUnits = 76;
inline constexpr float kTopBarUnits = 88;         // one row of the top bars
// The self-ad cards (selfad_cards.cpp): "SelfAd" under the level panel, in a band above the
// banner, and under the pause dialog's "Card". The screens' layouts keep room for a card while
// ads are on (so nothing jumps when one arrives) or one shows, this far from its neighbours.
inline constexpr float kSponsorGap = 12;
// The screen keeps room for the self-ad card `card` (a "SelfAd" object, or null).
bool room_for_self_ad(const engine::SceneObject* card);
// Canvas widths below this lay the bars out for a tall (portrait) window.
inline constexpr float kNarrowUnits = 980;

// --- templates (game_templates.cpp)
engine::SceneObject& make_cube_template(engine::World& w);
engine::SceneObject& make_gem_template(engine::World& w);
engine::SceneObject& make_palette_button_template(engine::World& w, const art::Sprites& art);
engine::SceneObject& make_level_button_template(engine::World& w, const art::Sprites& art);
// Labels of palette entries from the tenth on, and one hint colour per palette index.
std::vector<std::string> label_list();
std::vector<engine::Color> hint_colours();

// Cubes and swatches of a level painted so far, the highlight of the selected number and the
// finished marks, on the palette bar (palette_bar.cpp); the first-time hint (drag_hint.cpp).
void build_paint_helps(engine::World& w, GameSceneParts& parts);
void build_drag_hint(engine::World& w, GameSceneParts& parts);

// Pictures dropped on the window become levels kept in `folder` (picture_drop.cpp); one that has
// to be reduced asks its size first (picture_size_dialog.cpp).
void build_picture_drop(engine::World& w, GameSceneParts& parts, const std::string& folder, const LevelLimits& limits);
void build_picture_size_dialog(engine::World& w, GameSceneParts& parts, engine::Ref<helps::PictureDrop> drop);
// The sizes a dropped photo can become, by its longer side in cubes. At the autoplayer's 180
// cubes a minute a 3:2 photo paints in about 9 minutes small, 24 medium (a sitting) and an hour
// large (kept painting makes that several); what the pen paints by hand is slower still. Pictures
// up to the large size, within the palette, are levels as they are.
inline constexpr int kSmallSide = 48, kMediumSide = 80, kLargeSide = 128;

// --- the pen with its marker and the main camera (pen_object.cpp)
engine::SceneObject& build_pen(engine::World& w, engine::SceneObject& gem_template, GameSceneParts& parts);
// Framing and zoom on the camera, between the bars; added after the screens, so that it runs after
// their layout in every frame.
void add_view_zoom(GameSceneParts& parts);

// --- screens, each on the game canvas (one file each)
void build_top_bar(engine::World& w, GameSceneParts& parts);       // top_bar.cpp
void build_palette_bar(engine::World& w, GameSceneParts& parts);   // palette_bar.cpp
void build_win_effect(engine::World& w, GameSceneParts& parts);    // win_effect.cpp
// level_panel.cpp; `levels` are the catalogue's pictures, in order, for the painted marks.
void build_level_panel(engine::World& w, GameSceneParts& parts, std::vector<helps::LevelPicture> levels);
void build_pause_panel(engine::World& w, GameSceneParts& parts);   // pause_panel.cpp
// More-games and privacy buttons, the daily game-centre entry and its dialog (platform_buttons.cpp).
void build_platform_buttons(engine::World& w, GameSceneParts& parts);
// The settings dialog (sound on or off, volume) and its buttons on the level panel and the pause
// dialog (settings_dialog.cpp).
void build_settings_dialog(engine::World& w, GameSceneParts& parts);
// The "Quit?" question and, in desktop builds, the level panel's quit button (quit_dialog.cpp).
void build_quit_dialog(engine::World& w, GameSceneParts& parts, bool desktop);
// What Escape or a phone's back key does on each screen and dialog (back_steps.cpp).
void build_back_steps(engine::World& w, GameSceneParts& parts);
// The splash the ad manager shows in the domestic region, under its own canvas (logo_cover.cpp).
void build_logo_cover(engine::World& w, engine::SceneObject& ad_canvas);

}  // namespace scenes
