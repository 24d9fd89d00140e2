#include "engine/touch_gestures.h"

#include <gtest/gtest.h>

namespace {

TEST(TouchGestures, OneFingerDrivesThePointerTwoPinchUntilEveryFingerIsUp) {
  engine::Input input;
  engine::TouchGestures touch;
  touch.down(input, 7, {100, 200});
  EXPECT_TRUE(input.pointer_down());
  touch.move(input, 7, {120, 200});
  EXPECT_EQ(input.pointer_position().x, 120);
  input.end_frame();

  touch.down(input, 8, {220, 200});  // 100 pixels apart: a pinch, the pointer let go
  EXPECT_TRUE(input.pointer_released());
  touch.move(input, 8, {280, 200});  // 160 apart
  EXPECT_NEAR(input.pinch(), 1.6f, 1e-4f);
  EXPECT_EQ(input.pointer_position().x, 120);  // the pen stays where the pinch began
  EXPECT_NEAR(input.pan().x, 30, 1e-4f) << "their midpoint moved half as far";
  input.end_frame();
  touch.move(input, 7, {120, 150});  // both fingers down by 50: a pan of the view
  touch.move(input, 8, {280, 150});
  EXPECT_NEAR(input.pan().y, -50, 1e-4f);
  EXPECT_NEAR(input.pinch(), 1, 1e-4f) << "the spread is the same";
  input.end_frame();

  touch.up(input, 8);
  touch.move(input, 7, {50, 50});  // the finger left is still part of the pinch
  EXPECT_FALSE(input.pointer_held());
  EXPECT_EQ(input.pointer_position().x, 120);
  touch.up(input, 7);
  EXPECT_EQ(touch.fingers(), 0u);
  touch.down(input, 9, {10, 10});  // a new touch drives the pointer again
  EXPECT_TRUE(input.pointer_held());
  EXPECT_EQ(input.pointer_position().x, 10);
}

}  // namespace
