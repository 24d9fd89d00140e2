/*
 * Plays the assembled game scene frame by frame on recording doubles and checks the grid, palette,
 * win sequence, coins, navigation and scrolling. Each test puts its pictures or settings in place,
 * calls build(), and runs a few frames before it looks for objects, since pressing a level button
 * only starts the level and the cubes are looked up after a further run. Input comes from direct
 * button clicks, from the pointer, or from the autoplayer, which must act before each step. Wins
 * are recognised by the "wiin" line in the world's log, and all waiting is simulated time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "ads/myadmanager.h"
#include "drive/autoplay_driver.h"
#include "drive/script_driver.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/PenController.h"
#include "game/Spawner.h"
#include "game/gamemanager.h"
#include "game_app_fixture.h"

namespace {

using engine::Color;
// Any two of these differ by 0.6 in at least two channels, far beyond the tolerance of near(), so
// a mixed-up colour can't pass.
const Color A{0.8f, 0.2f, 0.2f, 1}, B{0.2f, 0.6f, 0.2f, 1}, C{0.2f, 0.2f, 0.8f, 1};

// Row 0 is the bottom one. Read left to right from there the pixels are A A B, then B C A, so the
// colours first appear in the order A, B, C and the cubes are labelled 1 1 2 and 2 3 1. Each call
// makes a new texture, so a test may change one without touching another.
std::shared_ptr<engine::Texture> three_by_two() {
  auto t = engine::Texture::solid("fixture", 3, 2, Color{0, 0, 0, 0});
  const Color bottom[] = {A, A, B}, top[] = {B, C, A};
  for (int x = 0; x < 3; ++x) {
    t->set_pixel(x, 0, bottom[x]);
    t->set_pixel(x, 1, top[x]);
  }
  return t;
}

// The tolerance is a little under one step of an 8-bit channel (1/255, about 0.0039), so it
// absorbs rounding but not a neighbouring shade. Alpha is not compared.
bool near(Color a, Color b) {
  return std::abs(a.r - b.r) < 0.003f && std::abs(a.g - b.g) < 0.003f && std::abs(a.b - b.b) < 0.003f;
}

TEST(GameScene, FirstRunDefaultsAndAGridFromAFixturePicture) {
  apptest::GameScene s("grid");
  s.add_level("a.png", three_by_two());
  auto& w = s.build();
  EXPECT_EQ(s.settings->get("count"), 1);
  EXPECT_EQ(s.settings->get("skin0"), 1);
  EXPECT_TRUE(s.settings->has("firsttime"));
  s.run(0.05);
  ASSERT_TRUE(drive::press_level_button(w, 1));
  s.run(0.05);
  EXPECT_EQ(w.find("LevelsPanel"), nullptr);  // hidden
  auto* sp = w.find_with_tag("spawn")->get<game::Spawner>();
  ASSERT_EQ(sp->Listclr.size(), 3u);
  EXPECT_TRUE(near(sp->Listclr[0], A) && near(sp->Listclr[1], B) && near(sp->Listclr[2], C));
  // A pixel's column less 1 gives x and its row plus 11 gives z: pixel (0, 0) is at (-1, 11) and
  // pixel (2, 1) at (1, 12).
  struct Want {
    float x, z;
    const char* label;
  } want[] = {{-1, 11, "1"}, {0, 11, "1"}, {1, 11, "2"}, {-1, 12, "2"}, {0, 12, "3"}, {1, 12, "1"}};
  auto cubes = w.find_all_with_tag("box");
  ASSERT_EQ(cubes.size(), 6u);
  for (auto& e : want) {
    // Matched by position, so the test doesn't depend on the order in which the tag search returns
    // the cubes. The exact float comparison works because the coordinates are small whole numbers.
    auto it = std::find_if(cubes.begin(), cubes.end(), [&](const engine::ObjectRef& c) {
      return c->position().x == e.x && c->position().z == e.z;
    });
    ASSERT_NE(it, cubes.end()) << e.x << "," << e.z;
    EXPECT_EQ((*it)->child(0)->get<engine::Label3D>()->text, e.label);
    // Labels count from 1 and the colour list from 0, so "3" gives index 2. Reading one character
    // is enough while the picture has fewer than ten colours.
    int k = e.label[0] - '1';
    EXPECT_EQ((*it)->get<engine::MeshRenderer>()->color, sp->mycolorlist[k]);
  }
  auto* gm = game::gamemanager::instance.get();
  ASSERT_EQ(gm->contentScrl->child_count(), 3u);
  EXPECT_TRUE(near(gm->contentScrl->child(2)->get<engine::Image>()->color, C));
  EXPECT_EQ(gm->contentScrl->child(2)->child(0)->get<engine::Text>()->text, "3");
  EXPECT_EQ(gm->showActiveNumber->text, "1");
  // A palette press through the pointer, as a player does it, once the loading cover is gone.
  s.run(2.5);
  auto r = gm->contentScrl->child(1)->get<engine::RectElement>()->screen_rect();
  // Press and release each get a frame of their own, so the interface sees the pointer go down and
  // then up.
  w.input().press({r.x + r.width / 2, r.y + r.height / 2});
  s.run(1.0 / 60);
  w.input().release();
  s.run(1.0 / 60);
  EXPECT_EQ(w.find_first<game::PenController>()->activeNumber, "2");
  EXPECT_EQ(gm->showActiveNumber->text, "2");
}

TEST(GameScene, AutoplayPaintsThroughThePointerAndTheWinRunsItsSequence) {
  apptest::GameScene s("win");
  s.add_level("a.png", three_by_two());
  auto other = three_by_two();  // another picture: an identical one would open finished
  other->set_pixel(0, 0, C);
  s.add_level("b.png", other);
  auto& w = s.build();
  drive::AutoplayDriver autoplay;
  drive::FrameContext frame;
  double won_at = -1, shown_at = -1;
  // The 30 s limit turns a level that is never won into a failed assertion instead of an endless
  // loop. Both times are noted after the step in which the event first shows.
  while (w.time().real_time < 30 && shown_at < 0) {
    frame.real_time = w.time().real_time;
    autoplay.before_frame(w, frame);
    w.step(1.0f / 60);
    if (won_at < 0 && w.log().count("wiin") == 1) won_at = w.time().game_time;
    if (shown_at < 0 && s.interstitial->count("show") == 1) shown_at = w.time().game_time;
  }
  ASSERT_GT(won_at, 0) << "not won";
  ASSERT_GT(shown_at, 0);
  // The margin of 0.05 s is three frames at 60 a second.
  EXPECT_NEAR(shown_at - won_at, 5.0, 0.05);
  EXPECT_EQ(w.find_all_with_tag("mygem").size(), 6u);
  EXPECT_NE(w.find("LevelsPanel"), nullptr);
  EXPECT_NE(w.find("Canvas/WinEffect"), nullptr);
  auto* tap = s.audio->players[0];
  auto* win = s.audio->players[1];
  EXPECT_EQ(tap->plays, 6);
  EXPECT_EQ(win->plays, 1);
  EXPECT_EQ(win->stops, 1);
  // The autoplayer goes on with the next level once the panel is back.
  s.run(3, &autoplay);
  EXPECT_TRUE(w.log().contains("autoplay: level 2"));
  // The second level may or may not be won within those 3 s, so the log is compared with the
  // autoplayer's own count, not with a fixed number.
  EXPECT_EQ(w.log().count("wiin"), size_t(autoplay.wins()));
}

TEST(GameScene, TheVideoRewardStopsAtTheLargestCoinCount) {
  apptest::GameScene s("coins");
  s.add_level("a.png", three_by_two());
  s.host->answers["getGGtype"] = 1;
  s.settings->set("firsttime", 0);
  // This leaves room for 15 more coins. Ending exactly at the limit shows that the two rewards
  // together reach it and that the sum is held there instead of overflowing.
  s.settings->set("coin", INT32_MAX - 15);
  auto& w = s.build();
  s.run(0.1);
  for (int i = 0; i < 2; ++i) {
    auto* video = w.find("Canvas/HUD/RewardVideo");
    ASSERT_NE(video, nullptr);
    video->get<engine::Button>()->click();
    w.post_message("ADManager", "onVideoComplete");
    s.run(0.1);
  }
  EXPECT_EQ(s.settings->get("coin"), INT32_MAX);
}

// A palette press while the win is shown (the pen's body hidden) still reaches the pen's colour
// marker, which shows the active colour when the level panel returns.
TEST(GameScene, ThePenMarkerFollowsAColourPickedDuringTheWin) {
  apptest::GameScene s("marker");
  auto picture = engine::Texture::solid("pair", 2, 1, A);
  picture->set_pixel(1, 0, B);
  s.add_level("a.png", picture);
  auto& w = s.build();
  s.run(0.05);
  drive::press_level_button(w, 1);
  s.run(0.05);
  auto* gm = game::gamemanager::instance.get();
  auto* pen = w.find_first<game::PenController>();
  // Paints the picture by hand, colour by colour: picks a palette entry, then sets the pen over
  // each cube with that label and holds the pointer for 0.1 s. Cubes of the other colour are
  // passed over until their turn.
  for (size_t k = 0; k < 2; ++k) {
    gm->contentScrl->child(k)->get<engine::Button>()->click();
    for (auto& cube : w.find_all_with_tag("box")) {
      if (cube->child(0)->get<engine::Label3D>()->text != pen->activeNumber) continue;
      engine::Vec3 p = cube->position();
      pen->object().set_position({p.x, 1, p.z});
      w.input().press({5, 5});  // in the palette bar: holds without steering
      s.run(0.1);
      w.input().release();
      s.run(0.05);
    }
  }
  ASSERT_EQ(w.log().count("wiin"), 1u);
  // The loop ended on the second colour, so going back to the first is a real change that the
  // marker has to follow.
  gm->contentScrl->child(0)->get<engine::Button>()->click();  // during the win
  s.run(6);
  ASSERT_NE(w.find("LevelsPanel"), nullptr);  // the win is over
  auto* marker = w.find_with_tag("pengem");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(pen->activeColor, gm->contentScrl->child(0)->get<engine::Image>()->color);
  EXPECT_EQ(marker->get<engine::MeshRenderer>()->color, pen->activeColor);
}

TEST(GameScene, BackAndResumeButtonsTogglePanelAndPen) {
  apptest::GameScene s("nav");
  s.add_level("a.png", three_by_two());
  auto& w = s.build();
  s.run(0.05);
  drive::press_level_button(w, 1);
  s.run(0.05);
  auto* gm = game::gamemanager::instance.get();
  EXPECT_TRUE(gm->gamrun);
  w.find("Canvas/HUD/BackButton")->get<engine::Button>()->click();
  EXPECT_NE(w.find("LevelsPanel"), nullptr);
  EXPECT_FALSE(gm->gamrun);
  EXPECT_EQ(s.interstitial->count("show"), 1u);
  auto* screen_ads = ads::myadmanager::_instance.get();
  ASSERT_NE(screen_ads, nullptr);
  // Read before another frame is stepped, while the delay still has its full starting value.
  EXPECT_FLOAT_EQ(screen_ads->insertdelay, 0.5f);  // armed by the back button
  w.find("Canvas/LevelsPanel/ResumeButton")->get<engine::Button>()->click();
  EXPECT_EQ(w.find("LevelsPanel"), nullptr);
  EXPECT_TRUE(gm->gamrun);
}

TEST(GameScene, ADragStartedBetweenTwoLevelButtonsScrollsTheGrid) {
  apptest::GameScene s("gap");
  // More than the panel shows at once, even with its cards drawn a little smaller.
  for (int i = 0; i < 24; ++i) s.add_level("l" + std::to_string(10 + i) + ".png", three_by_two());
  auto& w = s.build();
  s.run(2.5);  // past the loading cover
  auto* grid = game::gamemanager::instance->lvlcontent.get();
  auto* scroll = grid->get<engine::ScrollContent>();
  engine::Rect first = grid->child(0)->get<engine::RectElement>()->screen_rect();
  // The point lies under the middle of the first card, half the row spacing below its lower edge.
  // Spacing is in layout units, so it is multiplied by the element's scale to get screen units.
  engine::Vec2 gap{first.x + first.width / 2, first.y - scroll->spacing.y * 0.5f * grid->get<engine::RectElement>()->scale()};
  ASSERT_FALSE(grid->child(0)->get<engine::RectElement>()->screen_rect().contains(gap));
  w.input().press(gap);
  s.run(1.0 / 60);
  // The pointer climbs 100 units in four moves with a frame after each, so the scroll sees a drag
  // and not one jump.
  for (int i = 1; i <= 4; ++i) {
    w.input().move({gap.x, gap.y + 25.0f * i});
    s.run(1.0 / 60);
  }
  w.input().release();
  s.run(1.0 / 60);
  EXPECT_GT(scroll->scroll.y, 0);
}

// Another hand on the pointer (a script's input, a person) lifts it now and then while the
// autoplayer drags the pen: the autoplayer takes hold again and still wins.
TEST(GameScene, AutoplayTakesHoldAgainWhenSomeoneElseLiftsThePointer) {
  apptest::GameScene s("lifted");
  auto picture = engine::Texture::solid("fixture", 10, 6, Color{0, 0, 0, 0});
  // Colours change every seven pixels while rows are ten wide, so the runs wrap: pixels 7 to 13
  // are B, from (7, 0) to (3, 1).
  for (int i = 0; i < 60; ++i) picture->set_pixel(i % 10, i / 10, (i / 7) % 3 == 0 ? A : (i / 7) % 3 == 1 ? B : C);
  s.add_level("a.png", picture);
  auto& w = s.build();
  drive::AutoplayDriver autoplay;
  drive::FrameContext frame;
  int lifts = 0;
  for (int f = 0; autoplay.wins() == 0 && w.time().real_time < 120; ++f) {
    frame.real_time = w.time().real_time;
    autoplay.before_frame(w, frame);
    // At most one lift every 45 frames, or 0.75 s. It falls between the autoplayer's turn and the
    // step, so the autoplayer can notice it only on its next turn.
    if (f % 45 == 44 && w.input().pointer_held()) {
      w.input().release();
      ++lifts;
    }
    w.step(1.0f / 60);
  }
  // Makes sure the pointer really was taken away several times; otherwise a win would prove
  // nothing.
  EXPECT_GT(lifts, 3);
  EXPECT_EQ(autoplay.wins(), 1) << "after " << w.time().real_time << " s and " << lifts << " lifts";
}

// Every committed level, won through the pointer by the autoplayer, in three runs side by side:
// the large pictures take most of the time.
struct LevelRun {
  int first, levels;  // levels 0: to the last
};
class AutoplayWins : public ::testing::TestWithParam<LevelRun> {};

TEST_P(AutoplayWins, EveryCommittedLevel) {
  const LevelRun run = GetParam();
  apptest::GameScene s("all" + std::to_string(run.first));
  s.options.levels_dir.clear();
  s.committed_assets = true;
  auto& w = s.build();
  s.run(0.05);
  size_t count = game::gamemanager::instance->lvlcontent->child_count();
  ASSERT_GE(count, 17u);
  // For a run to the last level both ends count: with 17 levels, starting at 16 gives 17 - 16 + 1
  // = 2.
  const int levels = run.levels > 0 ? run.levels : int(count) - run.first + 1;
  drive::AutoplayDriver autoplay({.first_level = run.first});
  drive::FrameContext frame;
  while (autoplay.wins() < levels && w.time().real_time < 3000) {
    frame.real_time = w.time().real_time;
    autoplay.before_frame(w, frame);
    w.step(1.0f / 20);  // coarse frames keep this long run short; the pen's rules hold at any dt
  }
  EXPECT_EQ(autoplay.wins(), levels) << "after " << w.time().real_time << " s";
  EXPECT_EQ(w.log().count("wiin"), size_t(levels));
  EXPECT_FALSE(w.log().contains("not reached, skipped"));
}

// The runs must join without gaps: 1 to 12, 13 to 15, and 16 to the last. The first level also
// names the test, so no two runs may share it.
INSTANTIATE_TEST_SUITE_P(GameScene, AutoplayWins,
                         ::testing::Values(LevelRun{1, 12}, LevelRun{13, 3}, LevelRun{16, 0}),
                         [](const auto& info) { return "From" + std::to_string(info.param.first); });

}  // namespace
