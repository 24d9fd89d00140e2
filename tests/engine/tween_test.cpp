// Tweens: ease-out quad, the target reached exactly at the duration, one tween per kind.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace enginetest {
namespace {

using engine::Vec3;
using engine::World;

// Checks the easing curve and the tweens that World::step advances along it. The curve follows 1 -
// (1 - t)², so t = 0.25 gives 1 - 0.5625 = 0.4375, and times outside 0 to 1 are clamped to the
// ends.
TEST(Tweens, EaseOutQuadCurve) {
  struct Case {
    float t, f;
  };
  const Case cases[] = {{0, 0}, {0.5f, 0.75f}, {1, 1}, {0.25f, 0.4375f}, {-1, 0}, {2, 1}};
  for (auto c : cases) EXPECT_FLOAT_EQ(engine::ease_out_quad(c.t), c.f) << c.t;
}

TEST(Tweens, MoveReachesItsTargetExactlyAtTheDuration) {
  World w;
  auto& obj = w.create("pen", {.position = {0, 1, 0}});
  w.tweens().move_to(obj, {4, 1, 8}, 0.1f);
  w.step(0.05f);  // halfway in time: 0.75 of the way
  EXPECT_NEAR(obj.position().x, 3, 1e-5f);
  EXPECT_NEAR(obj.position().z, 6, 1e-5f);
  w.step(0.05f);
  // Compared exactly: the last step must land on the target itself, with no rounding left over.
  EXPECT_EQ(obj.position(), (Vec3{4, 1, 8}));
  EXPECT_EQ(w.tweens().running(), 0u);
}

TEST(Tweens, LocalYTweenUsesGameTimeAndASecondOneReplacesTheFirst) {
  World w;
  auto& pen = w.create("pen", {.position = {2, 5, 2}});
  auto& tip = w.create("tip", {.parent = &pen});
  w.tweens().local_y_to(tip, -3, 0.02f);
  w.time().time_scale = 0;
  w.step(0.02f);
  EXPECT_EQ(tip.local_position().y, 0);
  w.time().time_scale = 1;
  // Starts from y = 0, so half its time gives 0.75; had the first tween kept running, it would
  // pull towards -3.
  w.tweens().local_y_to(tip, 1, 0.04f);  // replaces the first
  EXPECT_EQ(w.tweens().running(), 1u);
  w.step(0.02f);
  EXPECT_NEAR(tip.local_position().y, 0.75f, 1e-5f);
  w.step(0.02f);
  EXPECT_EQ(tip.local_position().y, 1);
  EXPECT_EQ(tip.local_position().x, 0);
  EXPECT_NEAR(tip.position().y, 6, 1e-5f);
}

TEST(Tweens, TweenOfADestroyedObjectIsDropped) {
  World w;
  auto& obj = w.create("x");
  // Lasts a full second, so after two short steps only the destroyed object can explain that
  // nothing is running.
  w.tweens().move_to(obj, {1, 1, 1}, 1);
  w.destroy(obj);
  w.step(0.02f);
  w.step(0.02f);
  EXPECT_EQ(w.tweens().running(), 0u);
}

}  // namespace
}  // namespace enginetest
