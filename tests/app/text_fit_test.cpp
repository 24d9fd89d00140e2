// Texts shrink to fit their boxes, grow back up to the size they were written with, and follow a
// size their owner sets later; a text that can't fit is logged once.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "helps/text_fit.h"

namespace {

namespace ui = engine::ui;

TEST(TextFit, ShrinksToTheBoxGrowsBackAndFollowsItsOwner) {
  engine::World w;  // texts measured by the stand-in: Latin half an em wide
  w.screen().width = 1280;
  w.screen().height = 720;
  auto& canvas = ui::canvas(w, "Canvas", 0);
  auto& box = ui::box(w, canvas, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 40});
  auto& t = ui::text(box, "Video: +10 coins", 40, {0, 0, 0, 1});  // 16 x 22 = 352 wide at 40
  auto& fits = ui::text(ui::box(w, canvas, "Short", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 40}), "Go", 28, {0, 0, 0, 1});
  canvas.add<helps::TextFit>();
  w.step(0.02f);
  auto measured = [&](int size) { return w.text_measure().measure("", size, t.text, 300); };
  EXPECT_LT(t.font_size, 40);
  EXPECT_LE(measured(t.font_size).width, 300.5f);
  EXPECT_LE(measured(t.font_size).height, 40.5f);
  EXPECT_GT(measured(t.font_size + 1).height, 40.5f) << "the largest size that fits";
  EXPECT_EQ(fits.font_size, 28);
  box.get<engine::RectElement>()->size = {600, 80};
  for (int i = 0; i < 20; ++i) w.step(0.02f);  // boxes are looked at every few frames
  EXPECT_EQ(t.font_size, 40) << "back to the size it was written with";
  t.font_size = 30;  // its owner's new size
  w.step(0.02f);
  EXPECT_EQ(t.font_size, 30);
  // A new window size refits at once.
  box.get<engine::RectElement>()->size = {100, 20};
  w.screen().width = 1281;
  w.step(0.02f);
  EXPECT_LT(t.font_size, 30);
  // Too long for any size down to a quarter: said once, drawn at a quarter.
  t.text = std::string(200, 'x');
  t.font_size = 40;
  w.step(0.02f);
  w.screen().width = 1280;
  w.step(0.02f);
  EXPECT_EQ(t.font_size, 10);
  EXPECT_EQ(w.log().count("text '" + t.text + "' on 'Box' does not fit its 100x20 box"), 1u);
}

}  // namespace
