// The hint on the assembled game: a press brings the last unpainted cube into the view band, the
// pen beside it and its number selected, painting nothing on the way, in every built-in level; the
// first three hints of a picture are free, then each costs ten coins once; with too few coins the
// button offers the reward video, whose reward pays for the hint.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drive/script_driver.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/PenController.h"
#include "game/boxgrid.h"
#include "game/gamemanager.h"
#include "game_app_fixture.h"
#include "helps/hint.h"

namespace {

using engine::Color;
using engine::Vec3;

const Color kRed{0.8f, 0.2f, 0.2f, 1}, kBlue{0.2f, 0.3f, 0.8f, 1}, kGreen{0.2f, 0.7f, 0.3f, 1};

struct Play : apptest::GameScene {
  engine::World* w = nullptr;
  explicit Play(const std::string& tag) : GameScene(tag) {}
  engine::World& start(double settle = 2.5) { return *(w = &GameScene::start(settle)); }
  void level(int n) { ASSERT_TRUE(open_level(n, 0.2)); }
  game::PenController& pen() { return *w->find_first<game::PenController>(); }
  engine::SceneObject& hint() { return *w->find("Canvas/HUD/Hint"); }
  std::string price() { return hint().find("Price")->get<engine::Text>()->text; }
  void press_hint() {
    hint().get<engine::Button>()->click();
    run(1.0);  // the glide, and the view after it
  }
  std::string label_of(const engine::SceneObject& cube) { return cube.child(0)->get<engine::Label3D>()->text; }
  // Paints every cube but `keep` as the pen would.
  void paint_all_but(const engine::SceneObject* keep) { apptest::paint_cubes(*w, "", -1, keep); }
  size_t gems() { return w->find_all_with_tag("mygem").size(); }
  // The cube shows between the top bar and the palette bar, clear of both by a margin.
  bool in_band(const engine::SceneObject& cube) {
    Vec3 s = w->main_camera()->world_to_screen(cube.position() + Vec3{0, 0.5f, 0});
    engine::Rect top = w->find("Canvas/HUD")->rect()->screen_rect();
    engine::Rect bottom = w->find("Canvas/PaletteBar")->rect()->screen_rect();
    float margin = 20;
    return s.z > 0 && s.x > margin && s.x < float(w->screen().width) - margin && s.y < top.y - margin &&
           s.y > bottom.y + bottom.height + margin;
  }
  // Where the pen is over the table, in cubes from `cube`.
  float pen_from(const engine::SceneObject& cube) {
    Vec3 p = pen().object().position(), c = cube.position();
    return std::hypot(p.x - c.x, p.z - c.z);
  }
};

size_t paid_hints(engine::World& w) {
  size_t n = 0;
  for (const auto& line : w.log().lines()) n += line.rfind("hint: the paid hint", 0) == 0;
  return n;
}

// A picture of three colours; the cube of the third colour at the far corner is the last one.
std::shared_ptr<engine::Texture> corner_left(int side) {
  auto t = engine::Texture::solid("corner", side, side, kRed);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side / 2; ++x) t->set_pixel(x, y, kBlue);
  t->set_pixel(side - 1, side - 1, kGreen);
  return t;
}

// The walk: every built-in level, all but one cube painted (the one farthest from where the pen
// starts, of a number other than the selected one), the view zoomed in where it was: one press
// finds it.
TEST(HintFindsTheLastCube, InEveryBuiltInLevel) {
  Play p("hint_walk");
  p.options.levels_dir.clear();
  p.committed_assets = true;
  auto& w = p.start(4);
  const size_t levels = game::gamemanager::instance->lvlcontent->child_count();
  ASSERT_GE(levels, 17u);
  for (size_t n = 1; n <= levels; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    p.level(int(n));
    ASSERT_FALSE(p.pen().winlvl);
    Vec3 start = p.pen().object().position();
    engine::SceneObject* last = nullptr;
    float farthest = -1;
    for (const auto& ref : w.find_all_with_tag("box")) {
      Vec3 c = ref->position();
      float d = std::hypot(c.x - start.x, c.z - start.z);
      if (p.label_of(*ref) != p.pen().activeNumber && d > farthest) farthest = d, last = ref.get();
    }
    ASSERT_NE(last, nullptr);
    p.paint_all_but(last);
    p.run(0.1);
    // Zoomed in around the pen: the last cube is out of view.
    w.input().press_key('+');
    p.run(2);
    w.input().release_key('+');
    p.run(0.3);
    const size_t gems = p.gems();
    EXPECT_EQ(p.price(), "Free (3 left)");
    p.press_hint();
    EXPECT_EQ(p.pen().activeNumber, p.label_of(*last)) << "its number is selected";
    EXPECT_TRUE(p.in_band(*last)) << "it shows in the view band";
    EXPECT_LT(p.pen_from(*last), 1.2f) << "the pen is beside it";
    EXPECT_GT(p.pen_from(*last), 0.5f) << "and not over it";
    EXPECT_EQ(p.gems(), gems) << "nothing painted on the way";
    EXPECT_FALSE(last->get<game::boxgrid>()->vide);
    // It pulses, a ring around it, for two seconds.
    engine::SceneObject* ring = w.find("Canvas/HintRing");
    ASSERT_NE(ring, nullptr);
    Vec3 at = w.main_camera()->world_to_screen(last->position() + Vec3{0, 0.5f, 0});
    EXPECT_TRUE(ring->rect() && ring->rect()->screen_rect().contains({at.x, at.y})) << "the ring is around the cube";
    p.run(1.2);
    EXPECT_EQ(w.find("Canvas/HintRing"), nullptr) << "and gone after two seconds";
    // Onto it, and the picture is done.
    p.pen().object().set_position(last->position() + Vec3{0, 1, 0});
    w.input().press({float(w.screen().width) / 2, 100});  // in the palette band: the pen stays
    p.run(0.2);
    w.input().release();
    p.run(0.2);
    EXPECT_TRUE(p.pen().winlvl);
    p.run(5.5);  // the win sequence brings the level panel back
  }
}

// Of two unpainted cubes of the selected number, the hint goes to the one nearer the pen.
TEST(HintFindsTheLastCube, TheNearerOfTwoFirst) {
  Play p("hint_nearer");
  p.add_level("a.png", engine::Texture::solid("red", 12, 12, kRed));
  auto& w = p.start();
  p.level(1);
  const Vec3 start = p.pen().object().position();
  auto from_start = [&](const engine::SceneObject& c) { return std::hypot(c.position().x - start.x, c.position().z - start.z); };
  engine::SceneObject *nearer = nullptr, *farther = nullptr;
  for (const auto& ref : w.find_all_with_tag("box")) {
    const float d = from_start(*ref);
    if (d > 2.5f && (!nearer || d < from_start(*nearer))) nearer = ref.get();
    if (!farther || d > from_start(*farther)) farther = ref.get();
  }
  ASSERT_TRUE(nearer && farther && from_start(*farther) > from_start(*nearer) + 4);
  for (const auto& ref : w.find_all_with_tag("box"))
    if (ref.get() != nearer && ref.get() != farther) {
      ref->get<game::boxgrid>()->vide = true;
      w.instantiate(*p.pen().gem, {.parent = ref->parent(), .position = ref->position() + Vec3{0, 0.7f, 0}});
    }
  p.run(0.1);
  p.press_hint();
  EXPECT_LT(p.pen_from(*nearer), 1.2f) << "the pen is beside the nearer cube";
}

TEST(HintPrice, ThreeFreeInEachPictureThenTenCoinsTakenOnceThenTheVideo) {
  Play p("hint_price");
  p.add_level("a.png", corner_left(12));
  p.add_level("b.png", corner_left(10));
  p.host->answers["getGGtype"] = 1;  // ads on: the video can be offered
  p.settings->set("firsttime", 0);
  p.settings->set("coin", 25);
  auto& w = p.start();
  p.level(1);
  EXPECT_EQ(p.hint().find("Label")->get<engine::Text>()->text, "Hint");
  EXPECT_EQ(w.find("Canvas/HUD/Coins/Label")->get<engine::Text>()->text, "25");
  for (int left = 3; left > 0; --left) {
    EXPECT_EQ(p.price(), "Free (" + std::to_string(left) + " left)");
    p.press_hint();
  }
  EXPECT_EQ(p.settings->get("coin"), 25) << "free hints cost nothing";
  EXPECT_EQ(p.price(), "10 coins");
  p.press_hint();
  EXPECT_EQ(p.settings->get("coin"), 15);
  p.press_hint();
  EXPECT_EQ(p.settings->get("coin"), 5);
  EXPECT_EQ(w.find("Canvas/HUD/Coins/Label")->get<engine::Text>()->text, "5");
  // Too few coins: the button offers the video; its reward pays for the hint.
  EXPECT_EQ(p.price(), "Watch a video");
  const size_t videos = p.host->count("showVideo");
  const size_t paid = paid_hints(w);
  p.press_hint();
  EXPECT_EQ(p.host->count("showVideo"), videos + 1);
  EXPECT_EQ(p.settings->get("coin"), 5) << "nothing taken before the video";
  EXPECT_EQ(paid_hints(w), paid) << "no hint yet";
  w.post_message("ADManager", "onVideoComplete");
  p.run(1);
  EXPECT_EQ(p.settings->get("coin"), 5) << "ten came with the video and the hint took them";
  EXPECT_EQ(paid_hints(w), paid + 1) << "the hint was given";
  // Another picture has its own three free hints; this one keeps its count.
  w.find("Canvas/HUD/BackButton")->get<engine::Button>()->click();
  p.run(0.1);
  p.level(2);
  EXPECT_EQ(p.price(), "Free (3 left)");
  w.find("Canvas/HUD/BackButton")->get<engine::Button>()->click();
  p.run(0.1);
  p.level(1);
  EXPECT_EQ(p.price(), "Watch a video");
}

TEST(HintPrice, WithAdsOffAndTooFewCoinsTheButtonRests) {
  Play p("hint_off");
  p.add_level("a.png", corner_left(8));
  p.options.region = "CN";  // ads can be off only in the domestic builds
  p.host->answers["getGGtype"] = 0;
  p.settings->set("firsttime", 0);
  p.settings->set("coin", 0);
  auto& w = p.start(5);
  p.level(1);
  for (int i = 0; i < 3; ++i) p.press_hint();
  EXPECT_EQ(p.price(), "10 金币");
  EXPECT_FALSE(p.hint().get<engine::Button>()->interactable);
  Vec3 before = p.pen().object().position();
  p.press_hint();
  EXPECT_EQ(p.pen().object().position(), before);
  EXPECT_EQ(p.host->count("showVideo"), 0u);
  (void)w;
}

// A touch on the view while the pen glides takes the pen back where the glide has brought it.
TEST(HintGlide, ATouchOnTheViewStopsTheGlide) {
  Play p("hint_glide");
  p.add_level("a.png", corner_left(16));
  auto& w = p.start();
  p.level(1);
  const Vec3 from = p.pen().object().position();
  p.hint().get<engine::Button>()->click();
  p.run(0.1);
  w.input().press({640, 400});
  p.run(0.05);
  w.input().release();
  const Vec3 held = p.pen().object().position();
  p.run(1);
  EXPECT_NE(held, from) << "it had set off";
  EXPECT_NEAR(p.pen().object().position().x, held.x, 1e-3f) << "and stopped at the touch";
  EXPECT_NEAR(p.pen().object().position().z, held.z, 1e-3f);
}

}  // namespace
