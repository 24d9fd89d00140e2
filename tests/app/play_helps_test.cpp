// The helps around the painting, on the assembled game: zoom that never moves or paints by
// itself, the first-time hint, the highlight and counts of the selected number, the progress, the
// finished ticks, "Continue" only while a level runs, and the win effect coming and going.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "drive/script_driver.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/PenController.h"
#include "game/boxgrid.h"
#include "game/chooseClr.h"
#include "game/gamemanager.h"
#include "game_app_fixture.h"
#include "helps/view_zoom.h"

namespace {

using engine::Color;
const Color kRed{0.8f, 0.2f, 0.2f, 1}, kBlue{0.2f, 0.3f, 0.8f, 1};

// The lower rows red (label "1", where a level puts the pen), the upper rows blue ("2").
std::shared_ptr<engine::Texture> halves(int w, int h) {
  auto t = engine::Texture::solid("halves", w, h, kRed);
  for (int y = h / 2; y < h; ++y)
    for (int x = 0; x < w; ++x) t->set_pixel(x, y, kBlue);
  return t;
}

struct Game : apptest::GameScene {
  engine::World* w = nullptr;
  explicit Game(const std::string& tag) : GameScene(tag) {}
  engine::World& start(double settle = 2.5) { return *(w = &GameScene::start(settle)); }
  void level(int n) { ASSERT_TRUE(open_level(n, 0.1)); }
  game::PenController& pen() { return *w->find_first<game::PenController>(); }
  engine::SceneObject* canvas(const std::string& path) { return w->find("Canvas")->find(path); }
  engine::SceneObject& swatch(size_t i) { return *game::gamemanager::instance->contentScrl->child(i); }
  std::string count_on(size_t i) { return swatch(i).find("Count")->get<engine::Text>()->text; }
  std::set<std::pair<float, float>> painted() {
    std::set<std::pair<float, float>> out;
    for (const auto& ref : w->find_all_with_tag("box"))
      if (ref->get<game::boxgrid>()->vide) out.insert({ref->position().x, ref->position().z});
    return out;
  }
  // Paints every cube of `label` at once, as the pen would have.
  void paint_label(const std::string& label) { apptest::paint_cubes(*w, label); }
};

// The same drag, once with the view zoomed in and out again while the finger rests: the same
// cubes get painted and the pen ends in the same place.
TEST(ViewZoom, ZoomingWhileTheFingerRestsPaintsNothingAndMovesNothing) {
  auto play = [](bool zoom) {
    Game g(zoom ? "zoom_on" : "zoom_off");
    g.add_level("big.png", engine::Texture::solid("big", 40, 40, kRed));
    auto& w = g.start();
    g.level(1);
    auto* view = g.pen().object().find("Main Camera")->get<helps::ViewZoom>();
    float whole = view->distance();
    w.input().press({640, 420});
    g.run(0.1);
    for (int i = 1; i <= 20; ++i) {
      w.input().move({640.0f + 6 * i, 420});
      g.run(1.0 / 60);
    }
    g.run(0.3);
    float closest = whole;
    if (zoom) {
      w.input().press_key('+');
      g.run(0.6);
      w.input().release_key('+');
      g.run(0.5);
      closest = view->distance();
      w.input().add_scroll(-3);  // and back out with the wheel, over the picture
      g.run(0.8);
    }
    w.input().release();
    g.run(0.2);
    return std::make_tuple(g.painted(), g.pen().object().position(), whole, closest);
  };
  auto [still, still_at, whole, unused] = play(false);
  auto [zoomed, zoomed_at, whole_too, closest] = play(true);
  EXPECT_LT(closest, whole * 0.7f) << "the view did zoom in";
  EXPECT_GT(still.size(), 3u);
  EXPECT_EQ(zoomed, still);
  EXPECT_NEAR(zoomed_at.x, still_at.x, 1e-3f);
  EXPECT_NEAR(zoomed_at.z, still_at.z, 1e-3f);
}

TEST(ViewZoom, StartsOnTheWholePictureAndZoomsOnlyBetweenCloseUpAndWhole) {
  Game g("zoom_range");
  g.add_level("big.png", engine::Texture::solid("big", 40, 40, kRed));
  auto& w = g.start();
  g.level(1);
  auto* view = g.pen().object().find("Main Camera")->get<helps::ViewZoom>();
  EXPECT_FLOAT_EQ(view->distance(), view->farthest());
  EXPECT_LT(view->nearest(), view->farthest());
  w.input().move({640, 420});
  w.input().add_scroll(-5);  // out: already whole
  g.run(0.5);
  EXPECT_FLOAT_EQ(view->distance(), view->farthest());
  for (int i = 0; i < 10; ++i) {
    w.input().add_pinch(1.5f);  // fingers apart: closer
    g.run(0.1);
  }
  g.run(1);
  EXPECT_NEAR(view->distance(), view->nearest(), 1e-3f);
  // Over the palette bar the wheel scrolls the swatches, not the view.
  w.input().move({640, 100});
  w.input().add_scroll(-2);
  g.run(0.5);
  EXPECT_NEAR(view->distance(), view->nearest(), 1e-3f);
}

TEST(ViewZoom, APictureLargerThanItsLabelsCanShowStillStartsWhole) {
  Game g("zoom_big");
  g.add_level("wide.png", engine::Texture::solid("wide", 96, 30, kRed));
  auto& w = g.start();
  g.level(1);
  auto* view = g.pen().object().find("Main Camera")->get<helps::ViewZoom>();
  EXPECT_FLOAT_EQ(view->distance(), view->farthest());
  auto* cam = w.main_camera();
  engine::Rect top = w.find("Canvas/HUD")->rect()->screen_rect(), bottom = w.find("Canvas/PaletteBar")->rect()->screen_rect();
  int outside = 0;
  for (const auto& ref : w.find_all_with_tag("box")) {
    engine::Vec3 p = cam->world_to_screen(ref->position());
    outside += p.x < 0 || p.x > 1280 || p.y > top.y || p.y < bottom.y + bottom.height;
  }
  EXPECT_EQ(outside, 0);
}

TEST(DragHint, ShowsOnTheFirstLevelUntilTheFirstCubeIsPaintedAndNeverAgain) {
  Game g("hint");
  g.add_level("a.png", halves(6, 4));
  g.add_level("b.png", halves(6, 4));
  auto& w = g.start();
  auto* hint = g.canvas("DragHint/Card");
  EXPECT_FALSE(hint->active_self()) << "not on the level panel";
  g.level(1);
  EXPECT_TRUE(hint->active_self());
  w.find("Canvas/HUD/BackButton")->get<engine::Button>()->click();
  g.run(0.1);
  EXPECT_FALSE(hint->active_self());
  g.level(2);  // nothing painted yet: it is still the first level
  EXPECT_TRUE(hint->active_self());
  g.paint_label("1");
  g.run(1);
  EXPECT_FALSE(hint->active_self());
  EXPECT_EQ(g.settings->get("drag_hint_done"), 1);
  g.level(1);
  EXPECT_FALSE(hint->active_self());
  // The next run of the game remembers it.
  Game again("hint_again");
  again.settings = g.settings;
  again.add_level("a.png", halves(6, 4));
  again.start();
  again.level(1);
  EXPECT_FALSE(again.canvas("DragHint/Card")->active_self());
}

TEST(PaintHelps, CountsTicksHighlightAndProgressFollowThePainting) {
  Game g("helps");
  g.add_level("a.png", halves(6, 4));  // 12 red, 12 blue
  auto& w = g.start();
  g.level(1);
  EXPECT_EQ(g.count_on(0), "12");
  EXPECT_EQ(g.count_on(1), "12");
  EXPECT_TRUE(g.swatch(0).find("Selected")->active_self());
  EXPECT_FALSE(g.swatch(1).find("Selected")->active_self());
  auto highlighted = [&](const std::string& label) {
    int on = 0, off = 0;
    for (const auto& ref : w.find_all_with_tag("box")) {
      bool mine = ref->child(0)->get<engine::Label3D>()->text == label && !ref->get<game::boxgrid>()->vide;
      float h = ref->get<engine::MeshRenderer>()->highlight;
      (mine ? on : off) += mine ? h > 0 : h > 0;
    }
    return std::make_pair(on, off);
  };
  EXPECT_EQ(highlighted("1"), std::make_pair(12, 0));
  // The pen rests on a red cube: holding the pointer paints it.
  w.input().press({640, 100});  // in the palette band: the pen stays, the paint ray still looks
  g.run(0.2);
  w.input().release();
  g.run(0.1);
  EXPECT_EQ(g.count_on(0), "11");
  EXPECT_EQ(highlighted("1"), std::make_pair(11, 0));
  const std::string progress = g.canvas("HUD/Progress/Label")->get<engine::Text>()->text;
  EXPECT_EQ(progress, "4% painted");  // 1 of 24
  g.paint_label("1");
  g.run(0.1);
  EXPECT_EQ(g.count_on(0), "");
  EXPECT_TRUE(g.swatch(0).find("Done")->active_self());
  EXPECT_FALSE(g.swatch(1).find("Done")->active_self());
  EXPECT_EQ(g.canvas("HUD/Progress/Label")->get<engine::Text>()->text, "50% painted");
  // Choosing the other colour moves the highlight and the selection mark.
  g.swatch(1).get<game::chooseClr>()->applyclr();
  g.run(0.1);
  EXPECT_EQ(highlighted("2"), std::make_pair(12, 0));
  EXPECT_TRUE(g.swatch(1).find("Selected")->active_self());
  EXPECT_FALSE(g.swatch(0).find("Selected")->active_self());
}

TEST(LevelPanel, ContinueShowsWhileALevelRunsAndAFinishedPictureGetsATick) {
  Game g("ticks");
  g.add_level("a.png", halves(6, 4));
  g.add_level("b.png", halves(4, 2));
  auto& w = g.start();
  auto* resume = g.canvas("LevelsPanel/ResumeButton");
  auto tick = [&](size_t i) { return game::gamemanager::instance->lvlcontent->child(i)->find("Done")->active_self(); };
  EXPECT_FALSE(resume->active_self()) << "nothing to continue on a fresh start";
  EXPECT_FALSE(tick(0));
  g.level(2);
  w.find("Canvas/HUD/BackButton")->get<engine::Button>()->click();
  g.run(0.1);
  EXPECT_TRUE(resume->active_self());
  resume->get<engine::Button>()->click();
  g.run(0.1);
  g.paint_label("1");
  g.paint_label("2");
  g.run(0.5);
  ASSERT_TRUE(g.pen().winlvl);
  // The win effect: the ribbon drops in and the confetti falls and turns.
  auto* ribbon = g.canvas("WinEffect/Banner");
  auto* bit = g.canvas("WinEffect")->find("Confetti");
  ASSERT_TRUE(ribbon->active_self());
  engine::Rect before = bit->rect()->screen_rect();
  g.run(0.3);
  engine::Rect after = bit->rect()->screen_rect();
  EXPECT_LT(after.y, before.y) << "falls";
  EXPECT_NE(after.width, before.width) << "turns";
  g.run(5);  // the win sequence brings the panel back: no level runs now
  ASSERT_NE(w.find("LevelsPanel"), nullptr);
  EXPECT_FALSE(resume->active_self());
  EXPECT_TRUE(tick(1));
  EXPECT_FALSE(tick(0));
  EXPECT_FALSE(ribbon->active_self()) << "the ribbon left with the panel's return";
  // Another run of the game shows the tick from the start.
  Game again("ticks_again");
  again.settings = g.settings;
  again.paintings = g.paintings;
  again.add_level("a.png", halves(6, 4));
  again.add_level("b.png", halves(4, 2));
  again.start();
  EXPECT_TRUE(game::gamemanager::instance->lvlcontent->child(1)->find("Done")->active_self());
}

}  // namespace
