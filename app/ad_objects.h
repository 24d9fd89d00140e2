#pragma once
// The ad layer's objects in the assembled scenes: the kept "ADManager" object with its canvas, and
// the ad components placed on the game scene's panels.
#include "app/options.h"
#include "engine/world.h"

namespace app {

// Objects of the game scene that the ad layer decorates (set by the game scene builder).
struct GameSceneParts {
  engine::SceneObject* canvas = nullptr;        // the root "Canvas" of the game UI
  engine::SceneObject* levels_panel = nullptr;  // "LevelsPanel"
  engine::SceneObject* hud = nullptr;           // in-level top bar (back button, colour display)
};

// Creates the "ADManager" object (kept across scenes) with "Canvas_AD", the logo cover "Image",
// "ADTest" with "bannerTest" and the test placeholders. Call first in every scene builder: the
// manager must exist before anything asks for the language.
void build_ad_manager(engine::World& world, const Options& options);

// Adds the game scene's ad components (myadmanager, InertEnable / showinertad on panels,
// ADGGType, loadingEnable cover, platform buttons and the game-centre dialog).
void build_game_ad_objects(engine::World& world, const Options& options, const GameSceneParts& parts);

}  // namespace app
