#pragma once
// Pictures of the interface drawn in code at start: a disc and a ring (round swatches, badges,
// the selection mark), a check mark, a pointing hand (the first-time hint), a gear (settings)
// and a power sign (quit). White, tinted by the Image that shows them.
#include <memory>

#include "engine/resources.h"

namespace scenes::art {

struct Sprites {
  std::shared_ptr<engine::Sprite> disc;    // filled circle to the picture's edge, anti-aliased
  std::shared_ptr<engine::Sprite> swatch;  // filled circle with a margin a ring fits around
  std::shared_ptr<engine::Sprite> ring;    // circle outline at the picture's edge
  std::shared_ptr<engine::Sprite> tick;  // check mark
  std::shared_ptr<engine::Sprite> hand;  // pointing hand, white with a dark outline (not for tinting)
  std::shared_ptr<engine::Sprite> gear;   // settings
  std::shared_ptr<engine::Sprite> power;  // quit
};

// Draws the set (a few milliseconds; call once per scene).
Sprites draw_sprites();

}  // namespace scenes::art
