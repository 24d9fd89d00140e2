#pragma once
// The win show: a ribbon that drops in under the top bar and confetti that falls, sways and spins
// over the finished picture, while its object is shown; once the level panel (a sibling drawn
// over it) is back, the ribbon flies off and the confetti fades.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace helps {

class WinShow : public engine::ComponentOf<WinShow> {
 public:
  engine::ObjectRef top_bar, ribbon;
  engine::Vec2 ribbon_size{520, 110};  // canvas units
  struct Bit {
    engine::ObjectRef object;
    float x, start, speed, sway, sway_rate, spin, phase, width;
  };
  std::vector<Bit> bits;

  void on_enable() override;
  void on_frame() override;

 private:
  float shown_ = 0, leaving_ = -1;
};

}  // namespace helps
