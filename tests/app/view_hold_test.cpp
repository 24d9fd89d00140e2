// The view on the assembled game: with the whole picture in view it holds still however the
// player paints; zoomed in, it moves on when the pen nears the band's edge and keeps the pen in
// view; two fingers (or the right mouse button) and the arrow keys pan a close-up, never beyond
// the picture, and a whole picture not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drive/script_driver.h"
#include "engine/keys.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/PenController.h"
#include "game_app_fixture.h"
#include "helps/view_zoom.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Rows of two colours, so a drag crosses cubes of the selected number all the time.
std::shared_ptr<engine::Texture> stripes(int w, int h) {
  auto t = engine::Texture::solid("stripes", w, h, {0.8f, 0.2f, 0.2f, 1});
  for (int y = 0; y < h; y += 2)
    for (int x = 0; x < w; ++x) t->set_pixel(x, y, {0.2f, 0.3f, 0.8f, 1});
  return t;
}

struct View : apptest::GameScene {
  engine::World* w = nullptr;
  explicit View(const std::string& tag, int side) : GameScene(tag) { add_level("a.png", stripes(side, side)); }
  void start() {
    w = &build();
    run(2.5);
    ASSERT_TRUE(drive::press_level_button(*w, 1));
    run(0.2);
  }
  game::PenController& pen() { return *w->find_first<game::PenController>(); }
  helps::ViewZoom& view() { return *pen().object().find("Main Camera")->get<helps::ViewZoom>(); }
  engine::Camera& cam() { return *w->main_camera(); }
  Vec3 on_screen(Vec3 p) { return cam().world_to_screen(p); }
  Vec3 pen_on_screen() {
    Vec3 p = pen().object().position();
    return on_screen({p.x, 0.5f, p.z});
  }
  std::vector<Vec2> cubes_on_screen() {
    std::vector<Vec2> out;
    for (const auto& ref : w->find_all_with_tag("box")) {
      Vec3 s = on_screen(ref->position());
      out.push_back({s.x, s.y});
    }
    return out;
  }
  engine::Rect rect(const std::string& path) { return w->find(path)->rect()->screen_rect(); }
  float band_top() { return rect("Canvas/HUD").y; }
  float band_bottom() { return rect("Canvas/PaletteBar").y + rect("Canvas/PaletteBar").height; }
  size_t gems() { return w->find_all_with_tag("mygem").size(); }
  void frame() { run(1.0 / 60); }
};

float largest_move(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
  float most = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) most = std::max({most, std::fabs(a[i].x - b[i].x), std::fabs(a[i].y - b[i].y)});
  return most;
}

TEST(ViewHold, WithTheWholePictureInView200FramesOfDraggingMoveNoCubeOnTheScreen) {
  View v("hold_whole", 24);
  v.start();
  ASSERT_FLOAT_EQ(v.view().distance(), v.view().farthest());
  const std::vector<Vec2> before = v.cubes_on_screen();
  // Hold the pointer in the middle of the view and sweep it about: the pen travels over the
  // picture, from its middle out to near its corners, painting as it goes.
  const float mid_y = (v.band_top() + v.band_bottom()) / 2;
  Vec2 at{640, mid_y};
  v.w->input().press(at);
  v.frame();
  float travel_x = 0, travel_z = 0;
  Vec3 start = v.pen().object().position();
  for (int i = 0; i < 200; ++i) {
    float t = float(i) / 200;
    at = {640 + 260 * std::sin(t * 6.283f * 2), mid_y + 150 * std::sin(t * 6.283f * 3)};
    v.w->input().move(at);
    v.frame();
    Vec3 p = v.pen().object().position();
    travel_x = std::max(travel_x, std::fabs(p.x - start.x));
    travel_z = std::max(travel_z, std::fabs(p.z - start.z));
    ASSERT_LT(largest_move(before, v.cubes_on_screen()), 0.01f) << "frame " << i;
  }
  v.w->input().release();
  v.frame();
  EXPECT_GT(travel_x, 5.0f) << "the pen went far across the picture";
  EXPECT_GT(travel_z, 3.0f);
  EXPECT_GT(v.gems(), 5u) << "and painted on the way";
  EXPECT_LT(largest_move(before, v.cubes_on_screen()), 0.01f);
}

TEST(ViewHold, ZoomedInThePenNearingTheBandsEdgeMovesTheViewAndStaysInIt) {
  View v("hold_close", 40);
  v.start();
  v.w->input().press_key('+');
  v.run(2);
  v.w->input().release_key('+');
  v.run(0.5);
  ASSERT_NEAR(v.view().distance(), v.view().nearest(), 1e-3f);
  const std::vector<Vec2> before = v.cubes_on_screen();
  // Drag to the right, lifting and taking hold again, until the pen has gone a long way.
  Vec3 start = v.pen().object().position();
  const float mid_y = (v.band_top() + v.band_bottom()) / 2;
  float first_move_x = -1;  // where the pen was on the screen when anything first moved
  for (int stroke = 0; stroke < 8; ++stroke) {
    v.w->input().press({300, mid_y});
    v.frame();
    for (int i = 1; i <= 30; ++i) {
      v.w->input().move({300 + 25.0f * float(i), mid_y});
      v.frame();
      Vec3 s = v.pen_on_screen();
      ASSERT_LE(s.x, 1280.0f) << "the pen stays in view";
      if (first_move_x < 0 && largest_move(before, v.cubes_on_screen()) > 0.01f) first_move_x = s.x;
    }
    v.w->input().release();
    v.frame();
  }
  Vec3 end = v.pen().object().position();
  EXPECT_GT(end.x - start.x, 12.0f) << "the pen went a long way to the right";
  EXPECT_GT(largest_move(before, v.cubes_on_screen()), 100.0f) << "the view moved on";
  // Until the pen nears the edge, nothing on the screen moves.
  EXPECT_GT(first_move_x, 1280 * 0.8f);
  Vec3 s = v.pen_on_screen();
  EXPECT_GT(s.x, 1280 * 0.5f);
  EXPECT_LT(s.x, 1280 * 0.9f) << "held inside the margin";
}

TEST(ViewHold, FingersAndArrowKeysPanACloseUpAsFarAsThePictureReachesAndAWholeOneNot) {
  View v("hold_pan", 40);
  v.start();
  // The whole picture: a pan does nothing.
  std::vector<Vec2> whole = v.cubes_on_screen();
  v.w->input().add_pan({200, 0});
  v.frame();
  v.w->input().press_key(engine::kKeyLeft);
  v.run(0.5);
  v.w->input().release_key(engine::kKeyLeft);
  v.frame();
  EXPECT_LT(largest_move(whole, v.cubes_on_screen()), 0.01f);
  // Zoomed in: two fingers to the right move the picture to the right with them.
  v.w->input().press_key('+');
  v.run(2);
  v.w->input().release_key('+');
  v.run(0.5);
  const Vec3 middle = v.view().focus();
  std::vector<Vec2> close = v.cubes_on_screen();
  // The cube in the middle of the band goes along with the fingers.
  const float band_mid = (v.band_top() + v.band_bottom()) / 2;
  size_t mid = 0;
  for (size_t i = 0; i < close.size(); ++i)
    if (std::hypot(close[i].x - 640, close[i].y - band_mid) < std::hypot(close[mid].x - 640, close[mid].y - band_mid)) mid = i;
  v.w->input().add_pan({120, 0});
  v.frame();
  std::vector<Vec2> panned = v.cubes_on_screen();
  EXPECT_NEAR(panned[mid].x - close[mid].x, 120, 8);  // its centre lies half a cube below the table top
  EXPECT_NEAR(panned[mid].y - close[mid].y, 0, 3);
  EXPECT_LT(v.view().focus().x, middle.x);
  // The arrow keys move the view the way they point: up shows the far rows.
  v.w->input().press_key(engine::kKeyUp);
  v.run(0.3);
  v.w->input().release_key(engine::kKeyUp);
  v.frame();
  EXPECT_GT(v.view().focus().z, middle.z);
  // However far one pans, a cube of the picture stays in the band's middle.
  for (int i = 0; i < 60; ++i) {
    v.w->input().add_pan({-400, 300});
    v.frame();
  }
  const float mid_y = (v.band_top() + v.band_bottom()) / 2;
  bool cube_in_middle = false;
  for (Vec2 c : v.cubes_on_screen()) cube_in_middle |= std::fabs(c.x - 640) < 400 && std::fabs(c.y - mid_y) < 150;
  EXPECT_TRUE(cube_in_middle);
  // Nothing of this moved the pen or painted.
  EXPECT_EQ(v.gems(), 0u);
}

}  // namespace
