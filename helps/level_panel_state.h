#pragma once
// Shows the level panel's "Continue" button while a level runs, and the finished ticks on the
// level buttons.
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

namespace helps {

class LevelPanelState : public engine::ComponentOf<LevelPanelState> {
 public:
  engine::ObjectRef resume;
  std::vector<std::string> files;  // catalogue order, as the game manager makes the buttons

  void on_enable() override;
  void on_frame() override { update(); }

 private:
  void update();
  std::pair<engine::ObjectId, size_t> ticks_for_{};  // the buttons the ticks were set on
};

}  // namespace helps
