#pragma once
// The level catalogue: the pictures (PNG, JPEG) of a folder, each made playable (scaled down to the
// grid, its colours reduced to the palette's), checked against what the game can build, with a
// thumbnail sprite made from the picture.
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "helps/picture_drop.h"

namespace scenes {

struct LevelLimits {
  size_t max_colors = 0;  // labels available (game::label_count); 0 = no limit
  size_t max_hints = 0;   // hint colours available; 0 = no limit
  int max_side = 0;       // the grid's largest width or height; larger pictures are scaled; 0 = 256
  size_t max_bytes = 0;   // largest file, checked before it is read; 0 = 32 MiB

  // The most colours a level may have (the fewer of labels and hint colours); 0 = any.
  size_t colours() const { return max_hints && (!max_colors || max_hints < max_colors) ? max_hints : max_colors; }
  int side() const { return max_side ? max_side : 256; }
};

struct Level {
  std::string file;                         // file name, e.g. "01_heart.png"
  std::shared_ptr<engine::Texture> picture;  // as it is played (scaled and reduced when it had to be)
  std::shared_ptr<engine::Sprite> thumbnail;
};

// Why the game can't use `picture` as it is, or empty when it can.
std::string level_problem(const engine::Texture& picture, const LevelLimits& limits);
// The picture file at `path` as it holds it (`decoded`), or why it can't be a level picture.
helps::LevelRead read_picture_file(engine::Resources& resources, const std::string& path, const std::string& file,
                                   const LevelLimits& limits);
// A picture read by read_picture_file made playable (scaled, its colours reduced), or why it
// can't be a level.
helps::LevelRead level_from(helps::LevelRead decoded, const LevelLimits& limits);
// The picture file at `path` as the level `file`, made playable, or why it can't be one.
helps::LevelRead read_level(engine::Resources& resources, const std::string& path, const std::string& file,
                            const LevelLimits& limits);
// The usable levels of `folder` in file-name order; each left-out file gets one log line naming it
// and why.
std::vector<Level> load_level_catalogue(engine::Resources& resources, engine::Log& log,
                                        const std::string& folder, const LevelLimits& limits);
// The pictures a player added (the pictures folder), oldest first; none when it doesn't exist.
std::vector<Level> load_added_pictures(engine::Resources& resources, engine::Log& log, const std::string& folder,
                                       const LevelLimits& limits);
// A thumbnail of `picture`: scaled up by whole pixels (to about `target` on its longer side) on a
// light backing, for the level panel and the size dialog.
std::shared_ptr<engine::Sprite> make_thumbnail(const engine::Texture& picture, const std::string& name, int target = 128);

}  // namespace scenes
