#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "game_fixture.h"

namespace {

using namespace gametest;

// Ground point under a screen position, seen from the current camera.
Vec3 ground_at(Game& g, engine::Vec2 screen) {
  auto ray = g.world.main_camera()->screen_point_to_ray(screen);
  auto hit = g.world.physics().raycast(ray.origin, ray.direction);
  EXPECT_TRUE(hit.has_value());
  return hit ? hit->point : Vec3{};
}

engine::SceneObject* cube_labelled(Game& g, const std::string& label) {
  for (auto* c : g.cubes())
    if (Game::label(*c) == label) return c;
  return nullptr;
}

// The velocity carried between the steps of one frame starts from zero in every frame, so what
// an earlier frame left in it does not push the pen.
TEST(PenEdges, AOneUnitDragMovesThePenTheSmoothedShare) {
  for (Vec3 left_over : {Vec3{}, Vec3{50, 0, 50}}) {
    SCOPED_TRACE(left_over.x);
    Game g;
    g.build({picture({{A, B}})});
    g.step();
    g.start_level(1);
    engine::Vec2 p1{640, 400};
    g.world.input().press(p1);
    g.step();
    float per_px = (ground_at(g, {740, 400}).x - ground_at(g, p1).x) / 100;
    ASSERT_GT(std::abs(per_px), 1e-4f);
    float x0 = g.pen->object().position().x;
    g.pen->currentspeed = left_over;
    g.world.input().move({p1.x + 1 / per_px, p1.y});
    g.step();
    EXPECT_NEAR(g.pen->object().position().x - x0, 3.8f / 6.8f, 2e-3f);
  }
}

// While a paint step runs the pen does not follow the drag; once it is over, it does again.
TEST(PenEdges, TheDragIsIgnoredWhileAPaintStepRuns) {
  Game g;
  g.build({picture({{A, B}})});
  g.step();
  g.start_level(1);
  auto* a_cube = cube_labelled(g, "1");
  Vec3 p = a_cube->position();
  g.pen->object().set_position({p.x, 1, p.z});
  engine::Vec2 p1{640, 400};
  g.world.input().press(p1);  // above the band: paints, and would steer
  g.step();
  ASSERT_TRUE(a_cube->get<game::boxgrid>()->vide);
  ASSERT_TRUE(g.pen->stopmove);
  float per_px = (ground_at(g, {740, 400}).x - ground_at(g, p1).x) / 100;
  g.world.input().move({p1.x + 1 / per_px, p1.y});
  g.step();
  EXPECT_FLOAT_EQ(g.pen->object().position().x, p.x);
  g.step(4);  // the paint step's 0.04 s
  ASSERT_FALSE(g.pen->stopmove);
  g.world.input().move({p1.x + 2 / per_px, p1.y});
  g.step();
  EXPECT_GT(std::abs(g.pen->object().position().x - p.x), 0.1f);
}

TEST(PenEdges, ATouchFromTheBottomBandStepsFromTheEarlierTrackedPoint) {
  Game g;
  g.build({picture({{A, B}})});
  g.step();
  g.start_level(1);
  g.pen->x = g.pen->object().position().x - 1;  // an earlier touch left x one unit behind
  g.world.input().press({640, 100});
  g.step();
  Vec3 before = g.pen->object().position();
  Vec3 ground = ground_at(g, {640, 300});
  float h = ground.x;
  g.pen->z = ground.z;  // x only, so no z step adds its share of the x velocity
  g.world.input().move({640, 300});
  g.step();
  float d = h - (before.x - 1);
  EXPECT_NEAR(g.pen->object().position().x - before.x, d * 3.8f / 6.8f, 2e-3f);
  EXPECT_FLOAT_EQ(g.pen->x, h);
}

TEST(PenEdges, PaintsWhilePausedAndGemsTakeTheColourActiveWhenPlaced) {
  Game g;
  g.build({picture({{A, B}})});
  g.step();
  g.start_level(1);
  g.gm->gamrun = false;
  auto* a_cube = cube_labelled(g, "1");
  ASSERT_NE(a_cube, nullptr);
  Vec3 p = a_cube->position();
  g.pen->object().set_position({p.x, 1, p.z});
  g.world.input().press({640, 400});  // above the band: steering would apply if the game ran
  g.step();
  EXPECT_TRUE(a_cube->get<game::boxgrid>()->vide);
  g.pen->activeColor = C;  // changed before the gem is placed
  g.world.input().release();
  g.step(4);
  EXPECT_EQ(g.pen->object().position(), (Vec3{p.x, 1, p.z}));
  auto gems = g.world.find_all_with_tag("mygem");
  ASSERT_EQ(gems.size(), 1u);
  EXPECT_EQ(gems[0]->get<engine::MeshRenderer>()->color, C);
}

TEST(PenEdges, WinLiftDependsOnThePictureWidth) {
  struct Case {
    int width;
    Vec3 to;
  } cases[] = {{19, {0, 20, 0}}, {20, {3, 1, 4}}, {40, {3, 1, 4}}, {41, {0, 100, -60}}};
  for (const auto& c : cases) {
    Game g;
    g.build({striped(c.width, 1, 1)});
    g.step();
    g.start_level(1);
    g.pen->object().set_position({3, 1, 4});
    g.pen->spawnerobj = g.spawner();
    g.pen->start(g.pen->mywinlvl());
    g.step(70);
    Vec3 at = g.pen->object().position();
    EXPECT_NEAR(at.x, c.to.x, 1e-3) << c.width;
    EXPECT_NEAR(at.y, c.to.y, 1e-3) << c.width;
    EXPECT_NEAR(at.z, c.to.z, 1e-3) << c.width;
  }
}

TEST(Navigation, FirstLevelLeavesThePaletteContainerAlone) {
  Game g;
  g.build({picture({{A, B}})});
  g.step();
  node(g.world, "Existing", g.palette);
  g.start_level(1);
  EXPECT_NE(g.world.find("Existing"), nullptr);
  EXPECT_EQ(g.palette->child_count(), 3u);
}

TEST(gamemanager, LevelToLoadUsesTheStoredIndexOrOne) {
  for (int stored : {-1, 3}) {
    Game g;
    int loaded = -1;
    for (int i : {1, 3}) g.world.register_scene(i, "s" + std::to_string(i), [&, i](engine::World&) { loaded = i; });
    g.build({});
    if (stored >= 0) g.settings->set("Level", stored);
    g.gm->LevelToLoad();
    g.step();
    EXPECT_EQ(loaded, stored >= 0 ? stored : 1);
  }
}

}  // namespace
