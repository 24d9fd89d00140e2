/*
 * Ties four scene names to their build indexes and builders: register_scenes gives the world a
 * callback for each, and scene_index turns a name into the same index.
 */
#include "scenes/scenes.h"

namespace scenes {

void register_scenes(engine::World& world, const SceneOptions& options) {
  // Each callback keeps its own copy of the options, so the caller's may go away.
  world.register_scene(kGameScene, "game", [options](engine::World& w) { build_game_scene(w, options); });
  world.register_scene(kDemoScene, "demo", [options](engine::World& w) { build_demo_scene(w, options); });
  world.register_scene(kShowcaseScene, "showcase",
                       [options](engine::World& w) { build_showcase_scene(w, options); });
  world.register_scene(kJoystickScene, "joystick",
                       [options](engine::World& w) { build_joystick_scene(w, options); });
}

int scene_index(const std::string& name) {
  if (name == "game") return kGameScene;
  if (name == "demo") return kDemoScene;
  if (name == "showcase") return kShowcaseScene;
  if (name == "joystick") return kJoystickScene;
  return -1;
}

}  // namespace scenes
