#pragma once
// Marker on every cube: `vide` is set once the cube has been painted.
#include "engine/component.h"

namespace game {

class boxgrid : public engine::ComponentOf<boxgrid> {
 public:
  bool vide = false;
};

}  // namespace game
