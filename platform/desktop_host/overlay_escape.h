#pragma once
// On the desktop host's overlay canvas: Escape closes the topmost overlay that can be closed,
// one per press.
#include "engine/component.h"

namespace platform {

class OverlayEscape : public engine::ComponentOf<OverlayEscape> {
 public:
  void on_frame() override;
};

}  // namespace platform
