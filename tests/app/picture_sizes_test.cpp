// The sizes a dropped picture is offered: which pictures ask at all (only those that can't be
// played as they are), which long sides each one gets (none at or past its own size, its own size
// instead of one within a tenth of it, its own size only within the grid), and that each choice is
// the level it says it is (its side, its cubes with the holes left out, its colours within the
// palette, the same level for the same picture).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/colors.h"
#include "helps/kept_painting.h"
#include "helps/picture_sizes.h"
#include "photo_fixture.h"

namespace {

// The game's sizes: small, medium, large; the grid's 256; the palette's 40 labels.
const helps::PictureSizes kSizes{.sides = {48, 80, 128}, .playable = 128, .max_side = 256, .max_colors = 40};

std::shared_ptr<engine::Texture> photo(int w, int h) {
  return std::make_shared<engine::Texture>("photo", w, h, apptest::photo_pixels(w, h));
}

std::shared_ptr<engine::Texture> pixel_art(int w, int h, int n) {
  return std::make_shared<engine::Texture>("art", w, h, apptest::pixel_art_pixels(w, h, n));
}

// A photo with its left half transparent.
std::shared_ptr<engine::Texture> half_clear(int w, int h) {
  std::vector<uint8_t> rgba = apptest::photo_pixels(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w / 2; ++x) rgba[size_t(y * w + x) * 4 + 3] = 0;
  return std::make_shared<engine::Texture>("half", w, h, std::move(rgba));
}

struct Case {
  const char* what;
  std::shared_ptr<engine::Texture> picture;
  bool asks;
  std::vector<std::string> sizes;  // "W x H", own size marked with a star
};

std::vector<std::string> offered(const std::vector<helps::SizeChoice>& choices) {
  std::vector<std::string> out;
  for (const auto& c : choices)
    out.push_back(std::to_string(c.picture->width()) + "x" + std::to_string(c.picture->height()) + (c.own ? "*" : ""));
  return out;
}

TEST(PictureSizes, EachPictureIsOfferedTheSizesThatMakeSenseForIt) {
  const Case cases[] = {
      {"a phone photo, far past the grid", photo(1008, 756), true, {"48x36", "80x60", "128x96"}},
      {"a portrait photo", photo(300, 400), true, {"36x48", "60x80", "96x128"}},
      {"a photo within the grid", photo(200, 150), true, {"48x36", "80x60", "128x96", "200x150*"}},
      {"just past the large size: its own instead", photo(140, 105), true, {"48x36", "80x60", "140x105*"}},
      {"a small photo, too colourful", photo(100, 75), true, {"48x36", "80x60", "100x75*"}},
      {"within a tenth of the small size", photo(50, 30), true, {"50x30*"}},
      {"a long strip", photo(1000, 10), true, {"48x1", "80x1", "128x1"}},
      {"pixel art past the large size", pixel_art(200, 100, 16), true, {"48x24", "80x40", "128x64", "200x100*"}},
      {"pixel art within the large size plays as it is", pixel_art(128, 96, 40), false, {}},
      {"a tiny photo of few colours plays as it is", photo(6, 4), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(helps::needs_size_choice(*c.picture, kSizes), c.asks);
    if (!c.asks) continue;
    EXPECT_EQ(offered(helps::size_choices(c.picture, kSizes)), c.sizes);
  }
  // One colour past the palette is enough to ask.
  EXPECT_TRUE(helps::needs_size_choice(*pixel_art(64, 64, 41), kSizes));
  EXPECT_FALSE(helps::needs_size_choice(*pixel_art(64, 64, 40), kSizes));
}

TEST(PictureSizes, EachChoiceIsTheLevelItSaysAndTheSameEveryTime) {
  const auto pictures = {photo(640, 427), half_clear(300, 200), pixel_art(200, 100, 16)};
  for (const auto& p : pictures) {
    SCOPED_TRACE(p->name());
    const auto choices = helps::size_choices(p, kSizes);
    ASSERT_FALSE(choices.empty());
    const auto again = helps::size_choices(p, kSizes);
    ASSERT_EQ(again.size(), choices.size());
    for (size_t i = 0; i < choices.size(); ++i) {
      const helps::SizeChoice& c = choices[i];
      SCOPED_TRACE(c.side);
      EXPECT_EQ(std::max(c.picture->width(), c.picture->height()), c.side);
      EXPECT_EQ(c.cubes, helps::cube_count(*c.picture));
      EXPECT_EQ(c.colours, game::palette_of(*c.picture).size());
      EXPECT_LE(c.colours, 40u);
      EXPECT_GE(c.colours, 4u) << "a photo keeps more than a few colours";
      EXPECT_EQ(again[i].picture->rgba(), c.picture->rgba()) << "the same picture makes the same level";
      if (i) {
        EXPECT_GT(c.cubes, choices[i - 1].cubes) << "smallest first";
      }
    }
  }
  // The transparent half stays holes at every size.
  for (const auto& c : helps::size_choices(half_clear(300, 200), kSizes)) {
    const size_t all = size_t(c.picture->width()) * size_t(c.picture->height());
    EXPECT_NEAR(double(c.cubes), double(all) / 2, double(c.picture->height())) << c.side;
  }
  // Pixel art at its own size is kept exactly as drawn.
  const auto art = pixel_art(200, 100, 16);
  const auto choices = helps::size_choices(art, kSizes);
  ASSERT_TRUE(choices.back().own);
  EXPECT_EQ(choices.back().picture->rgba(), art->rgba());
}

TEST(PictureSizes, SizesThatMakeNoLevelAreLeftOutAndNothingIsOfferedForNoPicture) {
  // The catalogue's check refuses the smallest sizes (too few cubes, say): only the rest is offered.
  auto over_2000 = [](const engine::Texture& t) {
    return helps::cube_count(t) > 2000 ? std::string{} : std::string("too little to paint");
  };
  EXPECT_EQ(offered(helps::size_choices(photo(640, 427), kSizes, over_2000)),
            (std::vector<std::string>{"80x53", "128x85"}));
  auto nothing = [](const engine::Texture&) { return std::string("no"); };
  EXPECT_TRUE(helps::size_choices(photo(640, 427), kSizes, nothing).empty());
  EXPECT_TRUE(helps::size_choices(nullptr, kSizes).empty());
  EXPECT_TRUE(helps::size_choices(std::make_shared<engine::Texture>("none", 0, 0, std::vector<uint8_t>{}), kSizes).empty());
}

}  // namespace
