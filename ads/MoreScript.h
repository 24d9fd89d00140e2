#pragma once
// More-games button: visible only in a domestic game build that has a more-games page.
#include "engine/component.h"

namespace ads {

class MoreScript : public engine::ComponentOf<MoreScript> {
 public:
  void on_start() override;
  // Opens the host's more-games page.
  void clickMore();
  std::span<const engine::Method> methods() const override;
};

}  // namespace ads
