#pragma once
// The autoplayer: plays the colouring game like a person, through the same pointer input a
// person's mouse gives: presses a level button, then each palette button in turn, and steers the
// pen over every cube of that label by dragging, until the level is won; then the next level.
#include <deque>
#include <vector>
#include <string>

#include "drive/driver.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace drive {

struct AutoplayConfig {
  int first_level = 0;        // 1-based; 0 = 1
  float target_timeout = 0;   // real seconds to reach and paint one cube before skipping it; 0 = 8
  bool replay_won = false;    // a level that opens finished is started over ("Restart picture") and painted again
};

class AutoplayDriver : public Driver {
 public:
  explicit AutoplayDriver(AutoplayConfig config = {});
  void before_frame(engine::World& world, FrameContext& frame) override;
  // Levels won so far.
  int wins() const { return wins_; }

 private:
  enum class Phase { pick_level, wait_grid, restart, pick_colour, check_colour, paint, wait_win, wait_panel };
  struct Op {
    enum class Kind { press, move, release, wait } kind;
    engine::Vec2 at;
  };

  void decide(engine::World& world, double now);
  bool press_button(engine::World& world, engine::SceneObject& button);
  bool reveal(engine::World& world, engine::SceneObject& item);
  void paint(engine::World& world, double now);
  void release(engine::World& world);

  AutoplayConfig config_;
  std::deque<Op> ops_;
  Phase phase_ = Phase::pick_level;
  int level_ = 1;  // 1-based, the level being played
  size_t colour_ = 0;
  std::string label_;
  bool holding_ = false;
  engine::Vec2 pointer_;
  engine::ObjectRef target_;
  std::vector<engine::ObjectRef> candidates_;  // unpainted cubes of the active label
  double target_since_ = 0;
  double phase_since_ = 0;
  int wins_ = 0;
  int tries_ = 0;
  bool opened_won_ = false;  // the level opened finished (kept from an earlier run)
  int restart_presses_ = 0;  // "Restart picture" asks before it starts over: two presses
};

}  // namespace drive
