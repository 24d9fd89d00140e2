#pragma once
// The level catalogue: every PNG of a folder, in file-name order, checked against what the game
// can build; each usable one with a thumbnail sprite made from the picture.
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"

namespace scenes {

struct LevelLimits {
  size_t max_colors = 0;  // labels available (game::label_count); 0 = no limit
  size_t max_hints = 0;   // hint colours available; 0 = no limit
  int max_side = 0;       // largest width or height; 0 = 256
  size_t max_bytes = 0;   // largest file, checked before it is read; 0 = 4 MiB
};

struct Level {
  std::string file;                         // file name, e.g. "01_heart.png"
  std::shared_ptr<engine::Texture> picture;
  std::shared_ptr<engine::Sprite> thumbnail;
};

// Why the game can't use `picture`, or empty when it can.
std::string level_problem(const engine::Texture& picture, const LevelLimits& limits);
// The usable levels of `folder`; each left-out file gets one log line naming it and why.
std::vector<Level> load_level_catalogue(engine::Resources& resources, engine::Log& log,
                                        const std::string& folder, const LevelLimits& limits);
// A thumbnail of `picture`: scaled up by whole pixels on a light backing, for the level panel.
std::shared_ptr<engine::Sprite> make_thumbnail(const engine::Texture& picture, const std::string& name);

}  // namespace scenes
