#pragma once
// Lifetime of a desktop-host overlay in real time (it runs on while the game is paused): shows the
// seconds left, fades out at the end, runs `done` and removes its object.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace platform {

class OverlayTimer : public engine::ComponentOf<OverlayTimer> {
 public:
  float remaining = 3;              // real seconds until the overlay goes
  float fade = 0;                   // the last seconds over which it fades out; 0 = no fade
  engine::Ref<engine::Text> countdown{};  // shows prefix + whole seconds left + suffix
  std::string countdown_prefix{};
  std::string countdown_suffix{};
  std::function<void()> done{};     // runs once when the time is up (not when closed otherwise)

  void on_frame() override;

 private:
  void apply_fade(float k);
  std::vector<std::pair<engine::Ref<engine::Component>, float>> base_alpha_;
};

}  // namespace platform
