#pragma once
// On every palette button: makes the button's colour and label the active ones.
#include <span>

#include "engine/component.h"

namespace game {

class chooseClr : public engine::ComponentOf<chooseClr> {
 public:
  // Sets the pen's active colour and label, the two displays and the pen's marker.
  void applyclr();
  std::span<const engine::Method> methods() const override;
};

}  // namespace game
