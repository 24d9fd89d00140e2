#pragma once
// The first-time hint: on the player's first level a hand drags across the view, with a line of
// words at the top of the view, until the first cube is painted. Then it fades and never comes back (a settings key of
// ours records that). The builder makes the card, the hand, the dots and the words.
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

namespace helps {

class DragHint : public engine::ComponentOf<DragHint> {
 public:
  engine::ObjectRef card, hand, pill, top_bar, bottom_bar;
  std::vector<engine::ObjectRef> dots;  // the hand's trail, left to right
  float reach = 150;                    // half the hand's path, canvas units

  void on_frame() override;

 private:
  void animate(float alpha);
  float clock_ = 0, fading_ = 0;
  int done_ = -1;  // the settings key, once read
};

}  // namespace helps
