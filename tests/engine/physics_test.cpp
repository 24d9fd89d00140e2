/*
 * Casts rays at box colliders and compares the object, distance, point and normal reported. A
 * fixture gives each test its own World, a helper that places a unit box and one that reduces a
 * cast to the name of the object hit. The cases go from hits and misses worked out by hand to
 * changes made between casts, which the next cast has to see, and end with a seeded random
 * comparison against a plain scan over all cubes.
 */
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/object.h"
#include "engine/world.h"
#include "tests/engine/space_expect.h"

namespace engine {
namespace {

using testing::near3;

constexpr Vec3 kDown{0, -1, 0};

struct PhysicsWorld : ::testing::Test {
  World world;
  SceneObject& box(std::string name, Vec3 at, int layer = 0) {
    auto& o = world.create(std::move(name), {.position = at, .layer = layer});
    o.add<BoxCollider>();
    return o;
  }
  // An empty string stands for a miss, so a table can list hits and misses in one column.
  std::string hit_name(Vec3 origin, Vec3 dir, float max = kInfinity, uint32_t mask = kDefaultRaycastLayers) {
    auto h = world.physics().raycast(origin, dir, max, mask);
    return h ? h->object->name() : "";
  }
};

TEST_F(PhysicsWorld, NearestOfSeveralAlongTheRay) {
  box("low", {0, 0, 0});
  box("high", {0, 6, 0});
  box("mid", {0, 3, 0});
  auto h = world.physics().raycast({0, 10, 0}, {0, -2, 0});  // direction need not be unit
  ASSERT_TRUE(h);
  EXPECT_EQ(h->object->name(), "high");
  EXPECT_EQ(h->collider, h->object->get<BoxCollider>());
  // The top face of the box at y = 6 is at 6.5, so the distance from y = 10 is 3.5 in world units;
  // counted in multiples of the direction, which has length 2, it would be 1.75.
  EXPECT_NEAR(h->distance, 3.5f, 1e-5f);
  EXPECT_TRUE(near3(h->point, {0, 6.5f, 0}));
  EXPECT_TRUE(near3(h->normal, {0, 1, 0}));
  // From below, the lowest face is entered first.
  auto up = world.physics().raycast({0, -5, 0}, {0, 1, 0});
  ASSERT_TRUE(up);
  EXPECT_EQ(up->object->name(), "low");
  EXPECT_TRUE(near3(up->normal, {0, -1, 0}));
}

TEST_F(PhysicsWorld, LayerMaskSelectsColliders) {
  box("near", {0, 6, 0}, 5);
  box("ignored", {0, 3, 0}, kIgnoreRaycastLayer);
  box("far", {0, 0, 0}, 0);
  struct Case {
    uint32_t mask;
    const char* expect;
  };
  // Bit n of the mask admits layer n. With ~(1u << 5) the ray passes the box on layer 5 and hits
  // the one on the ignore-raycast layer, since only the default mask leaves that layer out, not
  // the cast itself.
  const Case cases[] = {
      {kAllLayers, "near"},          {kDefaultRaycastLayers, "near"}, {kDefaultRaycastLayers & ~(1u << 5), "far"},
      {1u << kIgnoreRaycastLayer, "ignored"}, {1u << 0, "far"}, {~(1u << 5), "ignored"},      {0, ""},
      {1u << 7, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(hit_name({0, 10, 0}, kDown, kInfinity, c.mask), c.expect) << c.mask;
  // The default mask skips the ignore-raycast layer.
  world.find("near")->set_layer(9);
  // At y = 8 this box comes first on the ray, so only the mask can make the cast report the lower
  // one.
  world.find("ignored")->set_position({0, 8, 0});
  EXPECT_EQ(hit_name({0, 10, 0}, kDown), "near");
}

TEST_F(PhysicsWorld, RotatedScaledAndOffsetBoxesAreExact) {
  // A 4 x 1 x 1 bar turned 45 degrees about y: its long axis runs along (1, 0, -1).
  auto& bar = world.create("bar", {.position = {0, 0, 0}, .rotation = Quat::axis_angle({0, 1, 0}, 45)});
  bar.set_local_scale({4, 1, 1});
  bar.add<BoxCollider>();
  EXPECT_EQ(hit_name({1.3f, 5, -1.3f}, kDown), "bar");  // on the long axis, 1.84 from the centre
  EXPECT_EQ(hit_name({1.3f, 5, 1.3f}, kDown), "");      // an axis-aligned box would contain this
  EXPECT_EQ(hit_name({1.5f, 5, -1.5f}, kDown), "");     // 2.12 out: past the end
  // Along the bar's short axis: it enters the slanted long side.
  auto side = world.physics().raycast({-5, 0, -5}, {1, 0, 1});
  ASSERT_TRUE(side);
  float s = std::sqrt(0.5f);
  EXPECT_TRUE(near3(side->normal, {-s, 0, -s}));
  // The origin is sqrt(50) from the bar's centre and the side face lies 0.5 before it, which gives
  // about 6.57.
  EXPECT_NEAR(side->distance, std::sqrt(50.0f) - 0.5f, 1e-4f);

  // Offset centre and size, under a scaled parent.
  auto& parent = world.create("parent", {.position = {10, 0, 0}});
  // The parent's scale puts the child at x = 10 + 2 * 1 = 12, lifts the collider's centre to y = 2
  // * 1 = 2 and doubles its size to (2, 4, 2).
  parent.set_local_scale({2, 2, 2});
  auto& child = world.create("child", {.parent = &parent, .position = {1, 0, 0}});
  child.add([](BoxCollider& c) {
    c.center = {0, 1, 0};
    c.size = {1, 2, 1};
  });
  // World box: centre (12, 2, 0), half extents (1, 2, 1).
  auto h = world.physics().raycast({12.9f, 10, 0.9f}, kDown);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->object, &child);
  EXPECT_NEAR(h->point.y, 4, 1e-4f);
  EXPECT_EQ(hit_name({13.1f, 10, 0}, kDown), "");
  auto from_side = world.physics().raycast({20, 0.5f, 0}, {-1, 0, 0});
  ASSERT_TRUE(from_side);
  // The face towards the ray is at x = 12 + 1 = 13, and 20 - 13 = 7.
  EXPECT_NEAR(from_side->distance, 7, 1e-4f);
  EXPECT_TRUE(near3(from_side->normal, {1, 0, 0}));
}

// Changes made through setters reach the next cast without a further call; only the direct write
// to the collider's size at the end has to be followed by moved().
TEST_F(PhysicsWorld, IndexFollowsMovesDeactivationAndDestruction) {
  auto& a = box("a", {0, 0, 0});
  box("b", {5, 0, 0});
  EXPECT_EQ(hit_name({0, 5, 0}, kDown), "a");

  a.set_position({20, 0, 20});
  EXPECT_EQ(hit_name({0, 5, 0}, kDown), "");
  EXPECT_EQ(hit_name({20, 5, 20}, kDown), "a");

  auto& holder = world.create("holder");
  // Re-parenting keeps the world placement, so the box stays at x = 20 until the holder's move by
  // -30 takes it to -10.
  a.set_parent(&holder);
  holder.set_position({-30, 0, 0});  // a child moves with its parent
  EXPECT_EQ(hit_name({20, 5, 20}, kDown), "");
  EXPECT_EQ(hit_name({-10, 5, 20}, kDown), "a");

  holder.set_active(false);
  EXPECT_EQ(hit_name({-10, 5, 20}, kDown), "");
  holder.set_active(true);
  EXPECT_EQ(hit_name({-10, 5, 20}, kDown), "a");

  a.get<BoxCollider>()->set_enabled(false);
  EXPECT_EQ(hit_name({-10, 5, 20}, kDown), "");
  a.get<BoxCollider>()->set_enabled(true);
  EXPECT_EQ(hit_name({-10, 5, 20}, kDown), "a");

  world.destroy(a);
  EXPECT_EQ(hit_name({-10, 5, 20}, kDown), "");  // marked: already gone for lookups
  // The step frees the marked object, so the cast after it checks that the index holds nothing of
  // the freed collider.
  world.step(0.02f);
  EXPECT_EQ(hit_name({-10, 5, 20}, kDown), "");
  EXPECT_EQ(hit_name({5, 5, 0}, kDown), "b");
  // A new collider where the old one was.
  auto& c = box("c", {-10, 0, 20});
  EXPECT_EQ(hit_name({-10, 5, 20}, kDown), "c");
  // A resized box is re-read once the index is told.
  auto* col = c.get<BoxCollider>();
  col->size = {9, 1, 1};
  world.physics().moved(*col);
  // A width of 9 centred on x = -10 reaches from -14.5 to -5.5 and so covers -6; the former unit
  // box ended at -9.5.
  EXPECT_EQ(hit_name({-6, 5, 20}, kDown), "c");
}

TEST_F(PhysicsWorld, MissesAndReachLimits) {
  EXPECT_FALSE(world.physics().raycast({0, 5, 0}, kDown));  // nothing at all
  box("a", {0, 0, 0});
  box("ground", {0, -10, 0}).set_local_scale({1000, 1, 1000});  // one huge collider
  struct Case {
    Vec3 origin, dir;
    float max;
    const char* expect;
  };
  // From y = 5 the top of the small box is 4.5 away and the ground's top, at -9.5, is 14.5 away,
  // so a reach of 14 falls short. The ground spans x from -500 to 500, which leaves 600 outside. A
  // zero or NaN direction, an infinite origin and a negative reach count as misses.
  const Case cases[] = {
      {{0, 5, 0}, {0, 1, 0}, kInfinity, ""},       // pointing away
      {{0, 5, 0}, kDown, 4.5f, "a"},               // the reach is inclusive
      {{0, 5, 0}, kDown, 4.49f, ""},
      {{3, 5, 0}, kDown, kInfinity, "ground"},
      {{3, 5, 0}, kDown, 14, ""},
      {{600, 5, 0}, kDown, kInfinity, ""},         // beside the ground
      {{0, 5, 0}, {0, 0, 0}, kInfinity, ""},       // no direction
      {{0, 5, 0}, kDown, -1, ""},
      {{0, 5, 0}, {NAN, -1, 0}, kInfinity, ""},
      {{INFINITY, 5, 0}, kDown, kInfinity, ""},
      {{400, 4.5f, 0}, {-400, -4.5f, 0}, kInfinity, "a"},  // a long, nearly level ray
  };
  for (const auto& c : cases) EXPECT_EQ(hit_name(c.origin, c.dir, c.max), c.expect) << c.origin.x << " " << c.max;
}

TEST_F(PhysicsWorld, RayStartingInsideABoxSkipsIt) {
  box("around", {0, 0, 0});
  box("below", {0, -3, 0});
  // The start at y = 0.2 lies between the faces at -0.5 and 0.5; leaving a box is not a hit, so
  // the ray goes on to the next one.
  auto h = world.physics().raycast({0, 0.2f, 0}, kDown);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->object->name(), "below");
  // On the face counts as entering at distance 0.
  auto on = world.physics().raycast({0, 0.5f, 0}, kDown);
  ASSERT_TRUE(on);
  EXPECT_EQ(on->object->name(), "around");
  EXPECT_EQ(on->distance, 0);
}

TEST_F(PhysicsWorld, DegeneratePlacementNeverHitsNorCrashes) {
  auto& flat = box("flat", {0, 0, 0});
  flat.set_local_scale({1, 0, 1});
  auto& broken = box("nan", {3, 0, 0});
  broken.set_local_scale({NAN, 1, 1});
  EXPECT_EQ(hit_name({0, 5, 0}, kDown), "");
  EXPECT_EQ(hit_name({3, 5, 0}, kDown), "");
  // A valid scale brings the box back, so being left out of casts must not be permanent.
  flat.set_local_scale({1, 1, 1});
  EXPECT_EQ(hit_name({0, 5, 0}, kDown), "flat");
}

TEST_F(PhysicsWorld, RigidBodyMovesByVelocityEachStepAndCarriesItsCollider) {
  auto& o = box("body", {0, 0, 0});
  o.add([](RigidBody& b) { b.velocity = {10, 0, -5}; });
  world.step(0.1f);  // five fixed steps
  // Velocity times time gives 10 * 0.1 = 1 and -5 * 0.1 = -0.5. The collider then spans x from 0.5
  // to 1.5, so 1.3 hits and -0.3, inside the box at its old place, misses.
  EXPECT_TRUE(near3(o.position(), {1, 0, -0.5f}, 1e-4f));
  EXPECT_EQ(hit_name({1.3f, 5, -0.5f}, kDown), "body");
  EXPECT_EQ(hit_name({-0.3f, 5, 0}, kDown), "");
}

// Reference for axis-aligned unit cubes: the plain slab test over every cube.
float brute_force(const std::vector<Vec3>& centres, Vec3 o, Vec3 d, int& which) {
  float best = kInfinity;
  which = -1;
  for (size_t i = 0; i < centres.size(); ++i) {
    // The latest entry and the earliest exit over the slabs looked at so far.
    float tn = -kInfinity, tf = kInfinity;
    bool miss = false;
    for (int a = 0; a < 3 && !miss; ++a) {
      float oa = a == 0 ? o.x : a == 1 ? o.y : o.z, da = a == 0 ? d.x : a == 1 ? d.y : d.z;
      float c = a == 0 ? centres[i].x : a == 1 ? centres[i].y : centres[i].z;
      // A ray parallel to a slab never crosses its faces, and dividing by zero could give NaN for
      // an origin on a face, so being inside or outside decides.
      if (da == 0) {
        miss = oa < c - 0.5f || oa > c + 0.5f;
        continue;
      }
      float t1 = (c - 0.5f - oa) / da, t2 = (c + 0.5f - oa) / da;
      tn = std::max(tn, std::min(t1, t2));
      tf = std::min(tf, std::max(t1, t2));
    }
    // An entry after the exit means the slabs are never all occupied at once. A negative entry
    // means the ray starts inside the cube or past it, which is skipped just as the engine's cast
    // skips it.
    if (!miss && tn <= tf && tn >= 0 && tn < best) {
      best = tn;
      which = int(i);
    }
  }
  return best;
}

TEST_F(PhysicsWorld, LargeGridAgreesWithAFullScan) {
  std::vector<Vec3> centres;
  auto& grid = world.create("grid");
  for (int x = 0; x < 64; ++x)
    for (int z = 0; z < 64; ++z) {
      Vec3 c{float(x), (x * 7 + z * 3) % 5 == 0 ? 1.0f : 0.0f, float(z)};  // a few raised cubes
      centres.push_back(c);
      world.create("cube", {.parent = &grid, .position = c}).add<BoxCollider>();
    }
  // The fixed seed repeats the same rays on each run with a given standard library, so a failing
  // ray number can be looked at again.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> pos(-10, 74), aim(-0.5f, 0.5f);
  for (int i = 0; i < 100; ++i) {
    Vec3 o = i % 2 ? Vec3{pos(rng), 60, pos(rng)} : Vec3{pos(rng), 3, pos(rng)};
    // The scan measures in multiples of d, so d must have unit length for its result to be
    // comparable with the cast's distance. Every third ray is a shallow one that can pass over
    // many cubes.
    Vec3 d = normalized(i % 3 ? Vec3{aim(rng), -1, aim(rng)} : Vec3{aim(rng) * 4, -0.3f, aim(rng) * 4});
    int which = -1;
    float expect = brute_force(centres, o, d, which);
    auto h = world.physics().raycast(o, d);
    if (which < 0) {
      EXPECT_FALSE(h) << "ray " << i;
      continue;
    }
    ASSERT_TRUE(h) << "ray " << i;
    EXPECT_NEAR(h->distance, expect, 1e-3f) << "ray " << i;
    EXPECT_TRUE(near3(h->object->position(), centres[size_t(which)], 1e-3f)) << "ray " << i;
  }
}

}  // namespace
}  // namespace engine
