#include "engine/ui_joystick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/keys.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "engine/world.h"
#include "tests/engine/space_expect.h"

namespace engine {
namespace {

using testing::near2;

constexpr float kDt = 1.0f / 60;

// A 200-unit joystick 200 units in from the bottom-left corner, with a 10 % dead zone.
struct JoystickRig {
  World world;
  Joystick* stick = nullptr;

  void build(int w, int h) {
    world.screen().width = w;
    world.screen().height = h;
    auto& canvas = ui::canvas(world, "Canvas", 0);
    stick = &ui::joystick(world, canvas, "Stick", {0, 0}, {200, 200}, 200, 80, {1, 1, 1, 0.4f}, {1, 1, 1, 1});
  }
  Rect base() const { return stick->object().rect()->screen_rect(); }
  Vec2 centre() const { return {base().x + base().width / 2, base().y + base().height / 2}; }
  float radius() const { return base().width / 2; }
  Vec2 value() const { return {stick->horizontal(), stick->vertical()}; }
  Vec2 knob() const {
    Vec3 p = stick->knob->local_position();
    return {p.x, p.y};
  }
  // Presses at `from` (offsets in radii from the centre), steps, moves to `to`, steps.
  void drag(Vec2 from, Vec2 to) {
    world.input().press(centre() + from * radius());
    world.step(kDt);
    world.input().move(centre() + to * radius());
    world.step(kDt);
  }
};

struct JoystickWorld : ::testing::Test, JoystickRig {
  void SetUp() override { build(1280, 720); }
};

TEST_F(JoystickWorld, PointerPositionsGiveValuesPastTheDeadZone) {
  const float s = 1 / std::sqrt(2.0f);
  struct Case {
    Vec2 at;       // radii from the centre
    Vec2 value;
    Vec2 knob;     // canvas units from the centre (travel: 100 - 40 / 2 = 80)
  } cases[] = {
      {{1, 0}, {1, 0}, {80, 0}},
      {{0, -1}, {0, -1}, {0, -80}},
      {{0.55f, 0}, {0.5f, 0}, {44, 0}},             // (0.55 - 0.1) / 0.9
      {{3, 0}, {1, 0}, {80, 0}},                    // outside the rim: clamped to it
      {{-2, 2}, {-s, s}, {-80 * s, 80 * s}},        // diagonal, clamped to the circle
      {{0.05f, 0.05f}, {0, 0}, {4, 4}},             // inside the dead zone: the knob moves, the value doesn't
      {{0.09f, 0}, {0, 0}, {7.2f, 0}},              // just inside the dead zone's edge
  };
  for (const Case& c : cases) {
    drag({0, 0}, c.at);
    EXPECT_TRUE(stick->held());
    EXPECT_TRUE(near2(value(), c.value, 1e-4f)) << c.at.x << "," << c.at.y;
    EXPECT_TRUE(near2(knob(), c.knob, 1e-3f)) << c.at.x << "," << c.at.y;
    world.input().release();
    world.step(kDt);
  }
}

TEST_F(JoystickWorld, ReleaseReadsZeroAndCentresTheKnob) {
  drag({0, 0}, {0.8f, 0.6f});
  ASSERT_GT(stick->horizontal(), 0.5f);
  world.input().release();
  world.step(kDt);
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(value(), (Vec2{0, 0}));
  EXPECT_EQ(knob(), (Vec2{0, 0}));
  // Moving the released pointer over the stick changes nothing.
  world.input().move(centre() + Vec2{radius(), 0});
  world.step(kDt);
  EXPECT_EQ(value(), (Vec2{0, 0}));
}

TEST_F(JoystickWorld, OnlyAPressOnTheBaseTakesThePointer) {
  // Another image of the same canvas beside the stick.
  auto& other = ui::box(world, *stick->object().parent(), "Other", {0, 0}, {0, 0}, {100, 100}, {500, 200});
  ui::image(other, {1, 0, 0, 1});
  world.step(kDt);
  // Pressed on empty screen or on the other image, then dragged onto the stick: it stays released.
  for (Vec2 at : {centre() + Vec2{radius() * 6, radius() * 3}, centre() + Vec2{300, 0}}) {
    world.input().press(at);
    world.step(kDt);
    world.input().move(centre() + Vec2{0.5f * radius(), 0});
    world.step(kDt);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(value(), (Vec2{0, 0}));
    world.input().release();
    world.step(kDt);
  }
  // Pressed under the knob it follows the pointer, even far past the base.
  drag({0.1f, 0}, {0, 4});
  EXPECT_TRUE(near2(value(), {0, 1}, 1e-4f));
}

TEST_F(JoystickWorld, ArrowKeysAndWasdDriveTheSameValues) {
  const float s = 1 / std::sqrt(2.0f);
  struct Case {
    std::vector<int> keys;
    Vec2 value;
  } cases[] = {
      {{kKeyRight}, {1, 0}},  {{'a'}, {-1, 0}},         {{kKeyUp}, {0, 1}},
      {{'s'}, {0, -1}},       {{'d', 'w'}, {s, s}},     {{kKeyLeft, kKeyDown}, {-s, -s}},
      {{'a', kKeyRight}, {0, 0}},                        // opposite keys cancel
      {{kKeyUp, 'w'}, {0, 1}},                           // both keys of one direction count once
  };
  for (const Case& c : cases) {
    for (int k : c.keys) world.input().press_key(k);
    world.step(kDt);
    EXPECT_TRUE(near2(value(), c.value, 1e-4f)) << c.keys.size() << " keys, first " << c.keys[0];
    for (int k : c.keys) world.input().release_key(k);
    world.step(kDt);
    EXPECT_EQ(value(), (Vec2{0, 0}));
  }
}

TEST_F(JoystickWorld, ThePointerOverridesTheKeysAndKeysCanBeTurnedOff) {
  world.input().press_key(kKeyRight);
  drag({0, 0}, {0, 1});
  EXPECT_TRUE(near2(value(), {0, 1}, 1e-4f));
  world.input().release();
  world.step(kDt);
  EXPECT_TRUE(near2(value(), {1, 0}, 1e-4f));
  stick->keys = false;
  world.step(kDt);
  EXPECT_EQ(value(), (Vec2{0, 0}));
}

TEST_F(JoystickWorld, DisablingReleasesTheStick) {
  drag({0, 0}, {1, 0});
  stick->set_enabled(false);
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(value(), (Vec2{0, 0}));
  EXPECT_EQ(knob(), (Vec2{0, 0}));
}

TEST(JoystickSizes, ValuesFollowTheBaseAtEveryWindowSize) {
  for (auto [w, h] : {std::pair{1280, 720}, {720, 1280}, {800, 600}, {1920, 1080}}) {
    JoystickRig t;
    t.build(w, h);
    t.world.step(kDt);  // lays out the canvas
    ASSERT_GT(t.radius(), 10) << w << "x" << h;
    t.drag({0, 0}, {-0.55f, 0});
    EXPECT_TRUE(near2(t.value(), {-0.5f, 0}, 1e-3f)) << w << "x" << h;
  }
}

TEST(JoystickSprite, DiscIsOpaqueInsideAndClearOutside) {
  auto s = disc_sprite("d", 64, 0.1f);
  ASSERT_TRUE(s && s->texture);
  EXPECT_EQ(s->texture->width(), 64);
  EXPECT_FLOAT_EQ(s->texture->pixel(32, 32).a, 1);
  EXPECT_FLOAT_EQ(s->texture->pixel(0, 0).a, 0);
  EXPECT_LT(s->texture->pixel(32, 1).r, s->texture->pixel(32, 32).r);  // the rim is darker
}

}  // namespace
}  // namespace engine
