#pragma once
// A cover that hides itself 2 seconds (game time) after it is first shown.
#include "engine/component.h"

namespace ads {

class loadingEnable : public engine::ComponentOf<loadingEnable> {
 public:
  void on_start() override;
  // Hides the cover.
  void dispear();
  std::span<const engine::Method> methods() const override;
};

}  // namespace ads
