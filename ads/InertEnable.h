#pragma once
// Requests an interstitial each time its panel is enabled (at once, or after 0.01 s), once the
// activations of every InertEnable reach the ad manager's startAdtime.
#include <cstdint>

#include "engine/component.h"
#include "engine/run_static.h"

namespace ads {

class InertEnable : public engine::ComponentOf<InertEnable> {
 public:
  bool isdelay = false;
  // Activations of all InertEnable components in this run of the program.
  static engine::RunStatic<int32_t> intime;

  void on_enable() override;
  // Logs the activation and requests the interstitial when the count qualifies.
  void iv();
  std::span<const engine::Method> methods() const override;
};

}  // namespace ads
