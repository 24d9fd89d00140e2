#pragma once
// The ad layer's objects in the assembled scenes: the kept "ADManager" object with its canvas, and
// the ad components placed on the game scene's panels.
#include "engine/world.h"
#include "scenes/game_parts.h"
#include "scenes/scene_options.h"

namespace scenes {

// Creates the "ADManager" object (kept across scenes) with "Canvas_AD", the logo cover "Image",
// "ADTest" with "bannerTest" and the test placeholders. Call first in every scene builder: the
// manager must exist before anything asks for the language.
void build_ad_manager(engine::World& world, const SceneOptions& options);

// Adds the game scene's ad components (myadmanager, InertEnable / showinertad on panels,
// ADGGType, loadingEnable cover) and the screens that exist for the ad layer (the pause panel
// with the reward button, the platform buttons and the game-centre dialog).
void build_game_ad_objects(engine::World& world, const SceneOptions& options, GameSceneParts& parts);

// The self-ad cards on the level panel and under the pause dialog (selfad_cards.cpp).
void build_selfad_cards(engine::World& world, GameSceneParts& parts);

}  // namespace scenes
