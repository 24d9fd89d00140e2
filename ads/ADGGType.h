#pragma once
// Hides its object when ads are off (ad type 0), checked 0.01 s after each enabling.
#include "engine/component.h"

namespace ads {

class ADGGType : public engine::ComponentOf<ADGGType> {
 public:
  void on_enable() override;
  // Hides the object when the ad manager's ad type is 0.
  void iv();
  std::span<const engine::Method> methods() const override;
};

}  // namespace ads
