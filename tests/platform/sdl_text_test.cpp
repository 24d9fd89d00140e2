// The UI font and its coverage of Chinese, and the UTF-8 reading the text layout relies on.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include "engine/log.h"
#include "platform/sdl/asset_paths.h"
#include "platform/sdl/glyph_atlas.h"
#include "platform/sdl/sdl_resources.h"
#include "platform/sdl/ttf_glyphs.h"

namespace {

// Goes through SDL_ttf directly, without the atlas or the resources, so a failure here points at
// the installed font and not at the layout code.
TEST(SdlFont, TheFoundFontProvidesTheChineseGlyphsOfTheGame) {
  std::string path = platform::find_cjk_font();
  ASSERT_FALSE(path.empty()) << "install fonts-wqy-microhei";
  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* f = TTF_OpenFont(path.c_str(), 24);
  ASSERT_NE(f, nullptr) << TTF_GetError();
  // The cast makes a failure print the code point as a number, 20851 for 关.
  for (char32_t cp : {U'关', U'卡', U'开', U'始', U'A', U'7'}) EXPECT_TRUE(TTF_GlyphIsProvided32(f, cp)) << uint32_t(cp);
  // The font has to be closed while SDL_ttf is still initialised, so this comes before TTF_Quit.
  TTF_CloseFont(f);
  TTF_Quit();
}

TEST(SdlFont, ResourcesOfferTheFontAndFallBackWhenTheNamedOneIsMissing) {
  engine::Log log;
  platform::ResourcesConfig config;
  config.assets_root = "assets";
  config.font_path = "/nonexistent/font.ttf";
  platform::SdlResources resources(log, config);
  EXPECT_TRUE(log.contains("font '/nonexistent/font.ttf' not found"));
  ASSERT_TRUE(resources.default_font());
  EXPECT_EQ(resources.default_font()->path, platform::find_cjk_font());
}

TEST(SdlFont, AtlasLaysOutWrapsAndAlignsText) {
  engine::Log log;
  platform::GlyphAtlas atlas(log, std::make_shared<platform::TtfGlyphs>(log), 512);
  std::string font = platform::find_cjk_font();
  ASSERT_FALSE(font.empty());
  auto one = atlas.layout(font, 20, "关卡 level", 0, engine::TextAlign::left);
  // Two Chinese characters and the five letters of "level" make 7.
  ASSERT_EQ(one.glyphs.size(), 7u);  // the space has no cell
  EXPECT_GT(one.width, 0);
  // At 60% of the single-line width the text can't fit on one line, so it has to break.
  auto wrapped = atlas.layout(font, 20, "关卡 level", one.width * 0.6f, engine::TextAlign::left);
  EXPECT_GT(wrapped.height, one.height * 1.5f) << "wraps onto a second line";
  auto right = atlas.layout(font, 20, "ab", 200, engine::TextAlign::right);
  ASSERT_FALSE(right.glyphs.empty());
  // x1 is compared with the full width of 200; the tolerance of 4 leaves room for the blank margin
  // beside the last letter.
  EXPECT_NEAR(right.glyphs.back().x1, 200, 4);
  EXPECT_TRUE(atlas.layout("/nonexistent.ttf", 20, "x", 0, engine::TextAlign::left).glyphs.empty());
  EXPECT_TRUE(log.contains("font '/nonexistent.ttf' can't be opened"));
}

TEST(SdlUtf8, CodePointTable) {
  struct Case {
    std::string text;
    std::u32string expected;
  } cases[] = {
      {"A1", U"A1"},
      {"关卡", U"关卡"},
      {"\xc3\xa9", U"\u00e9"},
      {"\xf0\x9f\x8e\xa8", U"\U0001f3a8"},
      {"\xe5\x85", U"\ufffd"},          // cut short
      {"\x80x", U"\ufffdx"},            // stray continuation byte
      {"\xff", U"\ufffd"},
  };
  for (const Case& c : cases) {
    std::u32string got;
    // The loop header has no increment: next_code_point moves i past the bytes it read. "\x80x"
    // takes two calls, U+FFFD and then x, while the two bytes of "\xe5\x85" give a single U+FFFD.
    for (size_t i = 0; i < c.text.size();) got += platform::next_code_point(c.text, i);
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

}  // namespace
