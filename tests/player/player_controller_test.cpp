#include "player/PlayerController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/keys.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/ui_parts.h"
#include "engine/world.h"

namespace player {
namespace {

using engine::Vec3;

constexpr float kStep = 0.02f;  // one physics step per frame

::testing::AssertionResult near3(Vec3 a, Vec3 b, float eps = 1e-4f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

// A player with its body and a joystick, driven through the keys; the controller steps before
// the body, as in the scene, so a velocity set in a step moves the object in that step.
struct Player : ::testing::Test {
  engine::World world;
  engine::SceneObject* obj = nullptr;
  PlayerController* pc = nullptr;
  engine::RigidBody* body = nullptr;
  engine::Joystick* stick = nullptr;

  void SetUp() override {
    auto& canvas = engine::ui::canvas(world, "Canvas", 0);
    stick = &engine::ui::joystick(world, canvas, "Stick", {0, 0}, {200, 200}, 200, 80, {}, {});
    obj = &world.create("Player", {.position = {0, 0.5f, 0}});
    pc = &obj->add<PlayerController>([&](PlayerController& p) {
      p.joystick = stick;
      p.moveSpeed = 100;
      p.maxX = 3;
      p.maxZ = 2;
    });
    body = &obj->add<engine::RigidBody>();
    pc->thisRigidbody = body;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kStep);
  }
  void hold(std::vector<int> keys) {
    for (int k : keys) world.input().press_key(k);
  }
  void let_go(std::vector<int> keys) {
    for (int k : keys) world.input().release_key(k);
  }
};

TEST_F(Player, StartAimsAtSixtyFramesAndLetsControllersMove) {
  EXPECT_FALSE(PlayerController::canMove.get(world));
  world.time().target_frame_rate = -1;
  frames(1);
  EXPECT_EQ(world.time().target_frame_rate, 60);
  EXPECT_TRUE(PlayerController::canMove.get(world));
}

TEST_F(Player, FullStickWithSpeed100AndStepsOf0_02GivesTwoUnitsPerSecond) {
  hold({engine::kKeyRight});
  frames(1);  // the first frame sets `move`
  Vec3 from = obj->position();
  frames(50);  // one second of physics steps
  EXPECT_TRUE(near3(obj->position() - from, {2, 0, 0}, 1e-3f));
  EXPECT_TRUE(near3(body->velocity, {2, 0, 0}));
}

TEST_F(Player, StickDirectionsSetFacingAndVelocity) {
  const float s = 1 / std::sqrt(2.0f);
  struct Case {
    std::vector<int> keys;
    Vec3 forward;   // also the direction of travel
  } cases[] = {
      {{engine::kKeyRight}, {1, 0, 0}},  // sideways only: along x, z untouched
      {{'a'}, {-1, 0, 0}},
      {{'w'}, {0, 0, 1}},
      {{engine::kKeyDown}, {0, 0, -1}},
      {{'d', 'w'}, {s, 0, s}},
  };
  for (const Case& c : cases) {
    obj->set_position({0, 0.5f, 0});
    hold(c.keys);
    frames(10);
    EXPECT_TRUE(pc->move);
    EXPECT_TRUE(near3(obj->forward(), c.forward)) << c.forward.x << "," << c.forward.z;
    EXPECT_TRUE(near3(body->velocity, c.forward * 2));
    Vec3 travelled = obj->position() - Vec3{0, 0.5f, 0};
    EXPECT_TRUE(near3(normalized(travelled), c.forward)) << c.forward.x << "," << c.forward.z;
    EXPECT_FLOAT_EQ(obj->position().y, 0.5f);  // height is never driven
    let_go(c.keys);
    frames(2);
  }
}

TEST_F(Player, ReleaseStopsAtTheNextPhysicsStepAndKeepsTheFacing) {
  hold({engine::kKeyUp});
  frames(5);
  let_go({engine::kKeyUp});
  frames(1);  // this frame's step still ran with `move` set; its frame hook clears it
  EXPECT_FALSE(pc->move);
  EXPECT_TRUE(near3(body->velocity, {0, 0, 2}));  // kept until the next step
  frames(1);
  EXPECT_EQ(body->velocity, (Vec3{0, 0, 0}));
  Vec3 stopped = obj->position();
  frames(10);
  EXPECT_EQ(obj->position(), stopped);
  EXPECT_TRUE(near3(obj->forward(), {0, 0, 1}));
}

TEST_F(Player, OutsideTheBoundsSnapsToTheNearestEdgeAtTheNextStep) {
  struct Case {
    Vec3 placed, after;
  } cases[] = {
      {{10, 0.5f, -20}, {3, 0.5f, -2}},
      {{-4, 7, 1}, {-3, 7, 1}},       // y is left alone
      {{1, 0.5f, 2.5f}, {1, 0.5f, 2}},
      {{-1, 0.5f, 1}, {-1, 0.5f, 1}},  // inside: unchanged
  };
  frames(1);
  for (const Case& c : cases) {
    obj->set_position(c.placed);
    frames(1);
    EXPECT_TRUE(near3(obj->position(), c.after)) << c.placed.x << "," << c.placed.z;
  }
}

TEST_F(Player, ZeroBoundsHoldTheObjectAtTheOrigin) {
  pc->maxX = 0;
  pc->maxZ = 0;
  hold({'d', 'w'});
  frames(20);
  EXPECT_TRUE(near3(obj->position(), {0, 0.5f, 0}, 0.05f));  // at most one step's travel away
  EXPECT_TRUE(pc->move);
}

TEST_F(Player, WithCanMoveFalseThePositionIsClampedButTheVelocityLeftAlone) {
  struct Case {
    bool stick;
    Vec3 velocity;  // set before the step; must survive it
  } cases[] = {{true, {0, 0, 0}}, {false, {0, 0, 0.5f}}};
  frames(1);
  for (const Case& c : cases) {
    PlayerController::canMove.set(world, false);
    if (c.stick) hold({engine::kKeyRight});
    frames(1);  // sets `move` from the stick
    obj->set_position({9, 0.5f, 0});
    body->velocity = c.velocity;
    frames(1);
    EXPECT_EQ(body->velocity, c.velocity) << c.stick;
    EXPECT_TRUE(near3(obj->position(), Vec3{3, 0.5f, 0} + c.velocity * kStep)) << c.stick;
    let_go({engine::kKeyRight});
  }
}

TEST_F(Player, MissingJoystickOrBodyDoesNothingFurther) {
  pc->joystick.reset();
  hold({engine::kKeyRight});
  frames(3);
  EXPECT_FALSE(pc->move);
  EXPECT_EQ(body->velocity, (Vec3{0, 0, 0}));
  pc->joystick = stick;
  pc->thisRigidbody.reset();
  frames(3);
  EXPECT_TRUE(pc->move);
  EXPECT_TRUE(near3(obj->position(), {0, 0.5f, 0}));
  EXPECT_TRUE(near3(obj->forward(), {1, 0, 0}));
}

}  // namespace
}  // namespace player
