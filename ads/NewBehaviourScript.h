#pragma once
// Diagnostic: logs the four world corners of its UI rectangle once, before its first frame.
#include "engine/component.h"

namespace ads {

class NewBehaviourScript : public engine::ComponentOf<NewBehaviourScript> {
 public:
  void on_start() override;
};

}  // namespace ads
