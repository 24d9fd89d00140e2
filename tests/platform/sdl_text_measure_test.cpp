// The text measure agrees with the UI pass's glyph layout, so a text the layout fits is drawn
// without clipping: same lines, same width, same height, for Latin and Chinese, wrapped or not.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/services.h"
#include "platform/sdl/asset_paths.h"
#include "platform/sdl/glyph_atlas.h"
#include "platform/sdl/ttf_text_measure.h"

namespace {

TEST(TtfTextMeasure, MeasuresWhatTheGlyphLayoutDraws) {
  std::string font = platform::find_cjk_font();
  if (font.empty()) GTEST_SKIP() << "no CJK font installed";
  engine::Log log;
  platform::GlyphAtlas atlas(log, std::make_shared<platform::TtfGlyphs>(log));
  platform::TtfTextMeasure measure(log, font);
  struct Case {
    const char* text;
    int px;
    float wrap;
  } cases[] = {
      {"Levels", 28, 150},
      {"Drag to move the pen over cubes with the selected number", 26, 300},
      {"Drag to move the pen over cubes with the selected number", 26, 0},
      {"关卡 12", 28, 176},
      {"拖动画笔，经过所选数字的方块即可上色", 24, 150},  // no spaces: broken between characters
      {"Visit the game centre once a day\nfor a small gift.", 26, 540},
      {"Supercalifragilistic", 30, 60},  // one word wider than its box stays one line
      {"", 20, 100},
  };
  for (const Case& c : cases) {
    platform::TextLayout drawn = atlas.layout(font, c.px, c.text, c.wrap, engine::TextAlign::center);
    engine::TextExtent measured = measure.measure("", c.px, c.text, c.wrap);
    EXPECT_FLOAT_EQ(measured.width, drawn.width) << c.text;
    EXPECT_FLOAT_EQ(measured.height, drawn.height) << c.text;
  }
  EXPECT_GT(measure.measure("", 40, "Levels", 0).width, measure.measure("", 20, "Levels", 0).width);
  EXPECT_EQ(measure.measure("", 26, "Drag to move the pen over cubes", 0).lines, 1);
  EXPECT_GT(measure.measure("", 26, "Drag to move the pen over cubes", 200).lines, 1);
}

TEST(TtfTextMeasure, AMissingFontMeasuresNothingAndSaysSo) {
  engine::Log log;
  platform::TtfTextMeasure measure(log, "/nonexistent/font.ttf");
  engine::TextExtent e = measure.measure("", 20, "Levels", 0);
  EXPECT_EQ(e.width, 0);
  EXPECT_EQ(e.lines, 0);
  measure.measure("", 20, "again", 0);
  EXPECT_EQ(log.count("font '/nonexistent/font.ttf' can't be opened (Couldn't open /nonexistent/font.ttf): its text is not "
                      "drawn"),
            1u);
}

}  // namespace
