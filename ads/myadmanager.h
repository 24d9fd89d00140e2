#pragma once
// Screen ad driver of the game scene: shows the native icon ad periodically and runs two one-shot
// interstitial countdowns, one in game time (armed by the colouring game) and one in real time
// (armed by showinertad).
#include "engine/component.h"
#include "engine/ref.h"

namespace ads {

class myadmanager : public engine::ComponentOf<myadmanager> {
 public:
  float icontime = 0;     // real seconds to the next native icon showing; idle when <= 0
  float icontimecd = 0;   // period of the native icon showing
  int x = 0, y = 0, s = 0;  // showNative position and size
  float insertdelay = 0;   // game seconds to a one-shot interstitial request; idle when <= 0
  float insertdelay1 = 0;  // real seconds to a one-shot interstitial request; idle when <= 0

  // The registered instance (the first live one).
  static engine::Ref<myadmanager> _instance;

  void on_create() override;
  void on_start() override;
  void on_frame() override;
  void text();
  std::span<const engine::Method> methods() const override;
};

}  // namespace ads
