#pragma once
// The assembled scenes, by build index. Each builder lives in its own file.
#include <string>

#include "engine/world.h"
#include "scenes/scene_options.h"

namespace scenes {

inline constexpr int kGameScene = 0;
inline constexpr int kDemoScene = 1;
inline constexpr int kShowcaseScene = 2;
inline constexpr int kJoystickScene = 3;

// Registers every scene of the program with the world.
void register_scenes(engine::World& world, const SceneOptions& options);
// Build index of a scene by its --scene name; -1 when unknown.
int scene_index(const std::string& name);

void build_game_scene(engine::World& world, const SceneOptions& options);      // game_scene.cpp
void build_demo_scene(engine::World& world, const SceneOptions& options);      // demo_scene.cpp
void build_showcase_scene(engine::World& world, const SceneOptions& options);  // showcase_scene.cpp
void build_joystick_scene(engine::World& world, const SceneOptions& options);  // joystick_scene.cpp

}  // namespace scenes
