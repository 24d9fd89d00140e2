/*
 * Checks that a camera's two mappings, screen point to ray and world point to screen, undo each
 * other and match its matrices. The fixture tests use a camera looking straight down, where
 * expected values follow from simple geometry; the last test uses a tilted one. Screen y grows
 * upward here, so the far edge of the view lies at the screen's full height.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/world.h"
#include "tests/engine/space_expect.h"

namespace engine {
namespace {

using testing::near2;
using testing::near3;

// A camera 10 units above the origin looking straight down.
struct DownCamera : ::testing::Test {
  World world;
  Camera* cam = nullptr;
  void SetUp() override {
    auto& obj = world.create("Main Camera", {.position = {0, 10, 0}, .rotation = Quat::axis_angle({1, 0, 0}, 90)});
    cam = &obj.add<Camera>();
  }
};

TEST_F(DownCamera, ScreenCentreRayHitsTheOrigin) {
  Ray r = cam->screen_point_to_ray({640, 360});
  EXPECT_TRUE(near3(r.direction, {0, -1, 0}));
  // Solves origin.y + t * direction.y = 0, the ray's crossing of the ground plane, so the check
  // holds wherever along the view axis the ray begins.
  float t = -r.origin.y / r.direction.y;
  EXPECT_TRUE(near3(r.origin + r.direction * t, {0, 0, 0}));
}

TEST_F(DownCamera, PickingThroughTheScreenFindsTheCubeDrawnThere) {
  world.create("centre").add<BoxCollider>();
  world.create("other", {.position = {3, 0, 2}}).add<BoxCollider>();
  Ray r = cam->screen_point_to_ray({640, 360});
  auto h = world.physics().raycast(r.origin, r.direction);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->object->name(), "centre");
  EXPECT_TRUE(near3(h->point, {0, 0.5f, 0}, 1e-3f));
  // This point is on the top face of "other", which spans x 2.5 to 3.5 and z 1.5 to 2.5. Being off
  // both axes, it would miss the cube if the mapping swapped or mirrored them.
  Vec3 s = cam->world_to_screen({3.2f, 0.5f, 1.9f});
  Ray r2 = cam->screen_point_to_ray({s.x, s.y});
  auto h2 = world.physics().raycast(r2.origin, r2.direction);
  ASSERT_TRUE(h2);
  EXPECT_EQ(h2->object->name(), "other");
}

TEST_F(DownCamera, PlusXIsRightAndPlusZIsUp) {
  Vec3 right = cam->world_to_screen({2, 0, 0});
  Vec3 up = cam->world_to_screen({0, 0, 2});
  EXPECT_GT(right.x, 640);
  EXPECT_NEAR(right.y, 360, 1e-3f);
  EXPECT_GT(up.y, 360);
  EXPECT_NEAR(up.x, 640, 1e-3f);
  // Depth is not distance: the point is about 10.2 from the camera, yet its z is 10.
  EXPECT_NEAR(right.z, 10, 1e-4f);  // depth along the view axis
  EXPECT_LT(cam->world_to_screen({0, 20, 0}).z, 0);  // behind the camera
}

TEST_F(DownCamera, ViewEdgesFollowFovAndScreenAspect) {
  float half = 10 * std::tan(30 * 3.14159265f / 180);  // fov_y 60 at depth 10
  struct Case {
    int w, h;
  };
  // The vertical half extent stays about 5.77 in each case, while the horizontal one scales with
  // the aspect: about 10.26 at 1280x720 and 3.25 at 720x1280.
  for (Case c : {Case{1280, 720}, Case{720, 1280}, Case{800, 800}}) {
    world.screen().width = c.w;
    world.screen().height = c.h;
    float aspect = float(c.w) / float(c.h);
    EXPECT_NEAR(cam->world_to_screen({0, 0, half}).y, float(c.h), 0.05f) << c.w << "x" << c.h;
    EXPECT_NEAR(cam->world_to_screen({half * aspect, 0, 0}).x, float(c.w), 0.05f) << c.w << "x" << c.h;
    EXPECT_NEAR(cam->world_to_screen({-half * aspect, 0, -half}).x, 0, 0.05f);
  }
}

TEST(Camera, ScreenRayAndWorldToScreenAgreeForAnyPlacement) {
  World world;
  world.screen() = {.width = 1000, .height = 600};
  auto& obj = world.create("cam", {.position = {3, 60, -20}, .rotation = Quat::euler({65, 20, 5})});
  auto& cam = obj.add([](Camera& c) { c.fov_y = 45; });
  const Vec2 screens[] = {{500, 300}, {0, 0}, {999, 599}, {123, 456}, {880, 40}};
  for (Vec2 s : screens) {
    Ray r = cam.screen_point_to_ray(s);
    EXPECT_NEAR(length(r.direction), 1, 1e-5f);
    for (float d : {1.0f, 30.0f, 200.0f}) {
      Vec3 back = cam.world_to_screen(r.origin + r.direction * d);
      EXPECT_TRUE(near2({back.x, back.y}, s, 0.02f)) << "at distance " << d;
    }
  }
  // World points: the ray through their screen point passes through them.
  const Vec3 points[] = {{0, 0, 0}, {10, 2, 15}, {-8, -1, 4}};
  for (Vec3 p : points) {
    Vec3 s = cam.world_to_screen(p);
    Ray r = cam.screen_point_to_ray({s.x, s.y});
    Vec3 to = p - r.origin;
    // Removing the part of `to` that runs along the ray leaves its perpendicular offset, which
    // needs the unit-length direction checked above.
    Vec3 off = to - r.direction * dot(to, r.direction);
    EXPECT_LT(length(off), 1e-2f);
  }
  // The matrices are the ones the renderer uses.
  Mat4 vp = cam.projection() * cam.view();
  Vec3 ndc = vp.transform_point({10, 2, 15});
  Vec3 s = cam.world_to_screen({10, 2, 15});
  // Half the 1000x600 screen scales each axis, so -1 to 1 becomes 0 to 1000 across and 0 to 600
  // up.
  EXPECT_NEAR((ndc.x + 1) * 500, s.x, 1e-2f);
  EXPECT_NEAR((ndc.y + 1) * 300, s.y, 1e-2f);
}

}  // namespace
}  // namespace engine
