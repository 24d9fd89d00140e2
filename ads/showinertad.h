#pragma once
// Requests an interstitial each time its panel is enabled: at once, after its own delay in game
// time, or through myadmanager's real-time countdown.
#include <cstdint>

#include "engine/component.h"
#include "engine/run_static.h"

namespace ads {

class showinertad : public engine::ComponentOf<showinertad> {
 public:
  bool isdelay = true;
  float incd = 0.75f;
  bool istime = false;
  // Activations of all showinertad components in this run of the program.
  static engine::RunStatic<int32_t> intime;

  void on_enable() override;
  // Logs the activation and requests the interstitial when the count qualifies.
  void iv();
  std::span<const engine::Method> methods() const override;
};

}  // namespace ads
