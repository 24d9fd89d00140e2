#pragma once
// The sizes a picture of one's own can become when it can't be played as it is (more colours than
// the palette has labels, or more cubes than a sitting paints): a few long sides to choose from,
// each made into the level it would be (scaled with the area filter, its colours reduced), for the
// size dialog to show before anything is kept.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources.h"

namespace helps {

struct PictureSizes {
  std::vector<int> sides{};  // the longer sides offered, smallest first
  int playable = 0;        // a picture no larger, within the palette, is a level as it is
  int max_side = 256;      // the grid's limit: a picture's own size is offered up to it
  size_t max_colors = 0;   // the palette's labels (and hint colours); 0 = any
};

// One size a picture can become.
struct SizeChoice {
  int side = 0;      // its longer side in cubes
  bool own = false;  // the picture's own size (only its colours reduced, if they had to be)
  std::shared_ptr<engine::Texture> picture{};  // the level it makes
  size_t cubes = 0, colours = 0;
};

// Whether `picture` has to be made smaller or fewer-coloured to be played, so the player is asked.
bool needs_size_choice(const engine::Texture& picture, const PictureSizes& sizes);

// What `picture` can become: each offered side shorter than its own (one within a tenth of it
// gives way to its own size), then its own size when that is within the grid; smallest first.
// A size that makes no level (`problem` says why) is left out.
std::vector<SizeChoice> size_choices(const std::shared_ptr<engine::Texture>& picture, const PictureSizes& sizes,
                                     const std::function<std::string(const engine::Texture&)>& problem = {});

}  // namespace helps
