/*
 * Checks two calculations used for the pen: the smoothed step toward a target and the place it
 * rises to after a win. The step updates the velocity passed to it, and the tests feed that value
 * into a second call or start from a large one.
 */
#include <gtest/gtest.h>

#include "game/PenController.h"
#include "game/smoothing.h"

namespace {

using engine::Vec3;

struct DragCase {
  float distance, speed, dt, expected;
};

TEST(SmoothStep, CoversTheWorkedShareOfADrag) {
  // 3.8 / 6.8 is about 0.559. In the second row the speed limit cuts the distance to 6 / 60 = 0.1,
  // and 0.559 of that is 0.0559.
  const DragCase cases[] = {
      {1, 1e6f, 1.0f / 60, 3.8f / 6.8f},  // 0.559 of the distance
      {1, 6, 1.0f / 60, 0.0559f},          // capped: 0.559 of speed * dt
      {-2, 1e6f, 1.0f / 30, -2 * 3.8f / 6.8f},
  };
  for (const auto& c : cases) {
    Vec3 v;
    Vec3 r = game::smooth_step({0, 1, 10}, {c.distance, 1, 10}, v, c.dt, c.speed);
    EXPECT_NEAR(r.x, c.expected, 1e-3f) << c.distance << " at speed " << c.speed;
    EXPECT_FLOAT_EQ(r.y, 1);
    EXPECT_FLOAT_EQ(r.z, 10);
  }
}

TEST(SmoothStep, ZStepCarriesTheVelocityOfTheXStep) {
  Vec3 v;
  Vec3 p = game::smooth_step({0, 0, 0}, {1, 0, 0}, v, 1.0f / 60, 1e6f);
  EXPECT_GT(v.x, 0);
  Vec3 q = game::smooth_step(p, p + Vec3{0, 0, 1}, v, 1.0f / 60, 1e6f);
  EXPECT_NEAR(q.z, 3.8f / 6.8f, 1e-3f);
  EXPECT_GT(q.x, p.x);  // the x velocity carries the pen a little further
}

TEST(SmoothStep, NeverPassesTheTarget) {
  // 500 / 60 is about 8.3 units, far past the target at 0.01, so the step must stop there and drop
  // the velocity.
  Vec3 v{500, 0, 0};
  Vec3 r = game::smooth_step({0, 0, 0}, {0.01f, 0, 0}, v, 1.0f / 60, 1e6f);
  EXPECT_FLOAT_EQ(r.x, 0.01f);
  EXPECT_FLOAT_EQ(v.x, 0);
}

TEST(WinLift, TargetFollowsTheWidthTable) {
  struct Case {
    int width;
    bool moves;
    Vec3 to;
  } cases[] = {{8, true, {0, 20, 0}},    {19, true, {0, 20, 0}},    {20, false, {}},
               {21, true, {0, 60, -25}}, {39, true, {0, 60, -25}},  {40, false, {}},
               {41, true, {0, 100, -60}}, {128, true, {0, 100, -60}}};
  // Widths of exactly 20 and 40 lie in no range, so they give no target.
  for (const auto& c : cases) {
    auto t = game::win_lift_target(c.width);
    ASSERT_EQ(t.has_value(), c.moves) << c.width;
    if (t) {
      EXPECT_EQ(*t, c.to) << c.width;
    }
  }
}

}  // namespace
