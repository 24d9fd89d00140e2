#pragma once
// Privacy-policy button: visible only in the domestic region.
#include "engine/component.h"

namespace ads {

class YszcScripte : public engine::ComponentOf<YszcScripte> {
 public:
  void on_start() override;
  // Opens the host's privacy-policy page.
  void clickMore();
  std::span<const engine::Method> methods() const override;
};

}  // namespace ads
