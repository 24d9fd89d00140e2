#include <gtest/gtest.h>

#include "ads/myadmanager.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game_fixture.h"

namespace {

using namespace gametest;

// Colour A is labelled "1" and B "2", and a cube takes paint when its label equals the pen's
// active one. `vide` turns true once the cube is painted, so the second pass over B adds no gem
// and no tap.
TEST(PenController, PaintsOnlyMatchingCubesOnceWithGemsInTheActiveColour) {
  Game g;
  g.build({picture({{A, B, A}})});
  g.step();
  g.start_level(1);
  auto cubes = g.cubes();
  ASSERT_EQ(cubes.size(), 3u);
  engine::SceneObject* b_cube = nullptr;
  for (auto* c : cubes)
    if (Game::label(*c) == "2") b_cube = c;
  ASSERT_NE(b_cube, nullptr);
  g.paint_at(*b_cube);  // active label is "1"
  EXPECT_FALSE(b_cube->get<game::boxgrid>()->vide);
  EXPECT_TRUE(g.world.find_all_with_tag("mygem").empty());
  g.palette->child(1)->get<engine::Button>()->click();
  EXPECT_EQ(g.pen->activeNumber, "2");
  g.paint_at(*b_cube);
  g.paint_at(*b_cube);
  EXPECT_TRUE(b_cube->get<game::boxgrid>()->vide);
  auto gems = g.world.find_all_with_tag("mygem");
  ASSERT_EQ(gems.size(), 1u);
  EXPECT_EQ(gems[0]->get<engine::MeshRenderer>()->color, B);
  EXPECT_FLOAT_EQ(gems[0]->position().y, 0.7f);
  EXPECT_EQ(gems[0]->parent(), b_cube->parent());
  EXPECT_EQ(g.audio->players[0]->plays, 1);  // "tap"
}

// The pen follows the drag's change on the ground, in its direction, by one smoothing step
// (3.8 / 6.8 of it with a pen this fast): only while the game runs and only above the bottom
// 200 pixels, the 200th row itself included in the band.
TEST(PenController, DragMovesThePenAboveTheBandOnlyWhileTheGameRuns) {
  struct Case {
    bool gamrun;
    float y;     // of the press and the move
    float to_x;  // the move's x, from 640
    bool moves;
  } cases[] = {
      {true, 400, 740, true}, {true, 400, 540, true},  {true, 201, 740, true},   {true, 200, 740, false},
      {true, 150, 740, false}, {false, 400, 740, false}, {false, 201, 540, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "gamrun " << c.gamrun << ", y " << c.y << ", to x " << c.to_x);
    Game g;
    g.build({picture({{A, B}})});
    g.step();
    g.start_level(1);
    g.gm->gamrun = c.gamrun;
    // Where the two pointer positions meet the ground, seen from where the pen is now.
    auto ground = [&](float sx) {
      engine::Ray ray = g.world.main_camera()->screen_point_to_ray({sx, c.y});
      auto hit = g.world.physics().raycast(ray.origin, ray.direction);
      EXPECT_TRUE(hit.has_value());
      return hit ? hit->point : Vec3{};
    };
    const float drag = ground(c.to_x).x - ground(640).x;
    ASSERT_EQ(drag > 0, c.to_x > 640) << "a drag to the right goes along +x";
    Vec3 before = g.pen->object().position();
    g.world.input().press({640, c.y});
    g.step();
    g.world.input().move({c.to_x, c.y});
    g.step();
    Vec3 after = g.pen->object().position();
    EXPECT_NEAR(after.x - before.x, c.moves ? drag * 3.8f / 6.8f : 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(after.z, before.z);
  }
}

TEST(PenController, OneCubePictureNeverCompletes) {
  Game g;
  g.build({picture({{A}})});
  g.step();
  g.start_level(1);
  g.paint_at(*g.cubes()[0]);
  // Leaves time for a win to show: a two-cube level has already logged it when its last `paint_at`
  // returns.
  g.step(5);
  EXPECT_EQ(g.world.find_all_with_tag("mygem").size(), 1u);
  EXPECT_FALSE(g.pen->winlvl);
  EXPECT_EQ(g.world.log().count("wiin"), 0u);
}

TEST(PenController, WinSequenceRunsOnceAndReturnsToThePanelFiveSecondsLater) {
  Game g;
  g.build({picture({{A, A}})});
  g.step();
  g.start_level(1);
  EXPECT_FALSE(g.panel->active_self());
  // Both cubes are labelled "1", the label active at the start, so no palette click is needed.
  for (auto* c : g.cubes()) g.paint_at(*c);
  g.step(2);
  EXPECT_TRUE(g.pen->winlvl);
  EXPECT_EQ(g.world.log().count("wiin"), 1u);
  EXPECT_TRUE(g.effect->active_self());
  EXPECT_FALSE(g.pen->object().child(0)->active_self());
  auto* win = g.audio->players[1];
  EXPECT_EQ(win->plays, 1);
  EXPECT_EQ(g.interstitial->count("show"), 0u);
  g.step(60);  // the lift: 2 wide -> (0, 20, 0) within a second
  EXPECT_NEAR(g.pen->object().position().y, 20, 1e-3);
  // At most 5 + 2 + 60 + 230 = 297 frames, or 4.95 s, have passed since the win, just under five
  // seconds. The 20 frames below bring it to at least 312, or 5.2 s.
  g.step(4 * 60 - 10);
  EXPECT_EQ(g.interstitial->count("show"), 0u);
  EXPECT_FALSE(g.panel->active_self());
  g.step(20);
  EXPECT_EQ(g.interstitial->count("show"), 1u);
  EXPECT_EQ(win->stops, 1);
  EXPECT_TRUE(g.panel->active_self());
  EXPECT_TRUE(g.pen->object().child(0)->active_self());
  // Longer than another whole sequence, to catch a second win.
  g.step(400);
  EXPECT_EQ(g.world.log().count("wiin"), 1u);
}

TEST(Navigation, StartingAnotherLevelDiscardsTheOldOne) {
  Game g;
  g.build({picture({{A, B, C}}), picture({{C, C}})});
  g.step();
  EXPECT_EQ(g.interstitial->count("cache"), 2u);  // pen and uimanager
  g.start_level(1);
  g.paint_at(*g.cubes()[0]);
  EXPECT_EQ(g.palette->child_count(), 3u);
  // Moved away so that the check below proves the pen returns to its starting point.
  g.pen->object().set_position({5, 5, 5});
  g.start_level(2);
  EXPECT_EQ(g.cubes().size(), 2u);
  // Two cubes of one colour share a single palette button, so the three buttons of the first level
  // must be gone.
  EXPECT_EQ(g.palette->child_count(), 1u);
  EXPECT_TRUE(g.world.find_all_with_tag("mygem").empty());
  EXPECT_EQ(g.world.find_all_with_tag("spawn").size(), 1u);
  EXPECT_EQ(g.pen->object().position(), (Vec3{0, 1, 10}));
  EXPECT_TRUE(g.gm->gamrun);
  EXPECT_FALSE(g.panel->active_self());
}

TEST(Navigation, BackAndResumeTogglePanelAndPen) {
  Game g;
  g.build({picture({{A, B}})});
  g.step();
  g.start_level(1);
  g.ui->backtolvlpaanel();
  EXPECT_TRUE(g.panel->active_self());
  EXPECT_FALSE(g.gm->gamrun);
  EXPECT_EQ(g.interstitial->count("show"), 1u);
  g.ui->backtolvl();
  EXPECT_FALSE(g.panel->active_self());
  EXPECT_TRUE(g.gm->gamrun);
}

// The screen ad driver's interstitial countdown is armed at 0.5 s when a level starts, when it
// is won, when the player goes back to the level panel and when the level resumes.
TEST(Navigation, TheScreenAdCountdownIsArmedAtStartWinPanelAndResume) {
  Game g;
  g.build({picture({{A, A}})});
  auto& screen_ads = node(g.world, "ScreenAds").add<ads::myadmanager>();
  g.step();
  // Cleared before each action, so that 0.5 can come just from that action. The calls are checked
  // at once because a step would count the delay down.
  screen_ads.insertdelay = 0;
  g.levels->child(0)->child(0)->get<engine::Button>()->click();
  EXPECT_FLOAT_EQ(screen_ads.insertdelay, 0.5f) << "level start";
  g.step(2);
  screen_ads.insertdelay = 0;
  g.ui->backtolvlpaanel();
  EXPECT_FLOAT_EQ(screen_ads.insertdelay, 0.5f) << "back to the panel";
  screen_ads.insertdelay = 0;
  g.ui->backtolvl();
  EXPECT_FLOAT_EQ(screen_ads.insertdelay, 0.5f) << "resume";
  screen_ads.insertdelay = 0;
  // The last `paint_at` runs 5 frames, so at least 0.5 - 5/60 = 0.417 s is left when the win is
  // checked, above the 0.4 limit.
  for (auto* c : g.cubes()) g.paint_at(*c);
  ASSERT_EQ(g.world.log().count("wiin"), 1u);
  // Armed in the frame of the win, counted down since by a few frames.
  EXPECT_GT(screen_ads.insertdelay, 0.4f) << "win";
  EXPECT_LE(screen_ads.insertdelay, 0.5f) << "win";
}

TEST(chooseClr, TenthButtonMakesTheFirstAlphaLabelActive) {
  Game g;
  g.build({striped(10, 1, 10)});
  g.step();
  g.start_level(1);
  auto* tenth = g.palette->child(9);
  tenth->get<engine::Button>()->click();
  // The second click must leave the same colour and label as the first.
  tenth->get<engine::Button>()->click();
  EXPECT_EQ(g.pen->activeNumber, "A");
  EXPECT_EQ(g.pen->activeColor, tenth->get<engine::Image>()->color);
  EXPECT_EQ(g.gm->showActiveNumber->text, "A");
  EXPECT_EQ(g.gm->showActiveColor->color, tenth->get<engine::Image>()->color);
  EXPECT_EQ(g.world.find_with_tag("pengem")->get<engine::MeshRenderer>()->color, tenth->get<engine::Image>()->color);
}

}  // namespace
