#pragma once
// Shows the level panel's "Continue" button while a level runs, and on each level button how
// much of its picture is painted: a tick when all of it is, the share painted when part of it is.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "helps/kept_painting.h"

namespace helps {

class LevelPanelState : public engine::ComponentOf<LevelPanelState> {
 public:
  engine::ObjectRef resume;
  std::vector<LevelPicture> levels;  // catalogue order, as the game manager makes the buttons

  void on_enable() override;
  void on_frame() override { update(); }

 private:
  void update();
  void show_painting(engine::SceneObject& card, const LevelPicture& level);
  // Hashing a picture takes a while: its key is worked out once (again when its pixels change).
  const std::string& key_of(const engine::Texture& picture);
  std::unordered_map<uint64_t, std::pair<uint64_t, std::string>> keys_;  // texture id: version, key
  std::pair<engine::ObjectId, size_t> marks_for_{};  // the buttons the marks were set on
};

}  // namespace helps
