#pragma once
// On every level button: starts the button's level.
#include <memory>
#include <span>

#include "engine/component.h"
#include "engine/resources.h"

namespace game {

class btnlvl : public engine::ComponentOf<btnlvl> {
 public:
  std::shared_ptr<engine::Texture> pixelimg;  // this button's level picture

  // Discards the running level, copies a grid builder for `pixelimg`, resets the pen, hides
  // the level panel.
  void instLvl();
  std::span<const engine::Method> methods() const override;
};

}  // namespace game
