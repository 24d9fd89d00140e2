#pragma once
// The localisation objects of the game scene: the language manager (made right after the ad
// manager, before anything asks for the language) and the components that translate the game's
// canvas, with the elements shown in one language only.
#include "engine/world.h"
#include "scenes/game_parts.h"
#include "scenes/scene_options.h"

namespace scenes {

// The kept "LanguageManager" object with the game's font; the scene is written in English.
void build_language_manager(engine::World& w, const SceneOptions& options);

// Call last in the game scene builder: a translation pass over "Canvas" before the first frame,
// passes again whenever the pause panel or the game-centre dialog opens, our own Chinese texts
// (translations.h), the age-rating badge shown in Chinese builds with the health-advice loading
// cover once per run, and the pause card's tip in each language.
void build_language_objects(engine::World& w, GameSceneParts& parts);

}  // namespace scenes
