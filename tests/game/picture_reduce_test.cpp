// Pictures of every kind made playable: a table of pictures, each reduced to the game's 40
// colours (and, when too large, scaled to the 256-pixel grid first), checked for the colour count,
// its holes, how close its colours stay (mean distance in Oklab, per pixel, against the picture
// before quantising), that no two of its colours look the same and that the same input gives the
// same pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/colors.h"
#include "game/picture_reduce.h"

namespace {

constexpr size_t kColours = 40;
constexpr int kSide = 256;

using Pixel = std::function<std::array<uint8_t, 4>(int x, int y)>;

// A w x h picture, x from the left and y from the top.
std::shared_ptr<engine::Texture> make(const std::string& name, int w, int h, const Pixel& at) {
  std::vector<uint8_t> rgba;
  rgba.reserve(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (uint8_t c : at(x, y)) rgba.push_back(c);
  return std::make_shared<engine::Texture>(name, w, h, std::move(rgba));
}

uint8_t byte(double unit) { return uint8_t(std::lround(std::clamp(unit, 0.0, 1.0) * 255)); }

// A fixed-seed generator, so the noisy pictures are the same in every run.
struct Noise {
  uint32_t state;
  double next() {  // 0..1
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1u << 24);
  }
};

std::shared_ptr<engine::Texture> gradient() {
  return make("gradient", 64, 64, [](int x, int y) {
    return std::array<uint8_t, 4>{byte(x / 63.0), byte(y / 63.0), byte(0.5 + 0.4 * std::sin(x * 0.1)), 255};
  });
}

// Soft shapes of colour with grain over them, the way a photo looks at grid size.
std::shared_ptr<engine::Texture> photo_like() {
  Noise noise{12345};
  return make("photo", 128, 96, [&](int x, int y) {
    double sky = y < 40 ? 1 : 0, sun = std::hypot(x - 96, y - 20) < 12 ? 1 : 0;
    double hill = y > 55 + 10 * std::sin(x * 0.07) ? 1 : 0;
    double r = 0.35 + 0.1 * sky + 0.55 * sun - 0.15 * hill, g = 0.55 + 0.3 * hill * (x / 128.0) + 0.3 * sun,
           b = 0.85 * sky + 0.2 * (1 - hill) * (y / 96.0);
    double grain = (noise.next() - 0.5) * 0.12;
    return std::array<uint8_t, 4>{byte(r + grain), byte(g + grain), byte(b + grain), 255};
  });
}

// Exactly 40 colours in tiles, some of them half transparent.
std::shared_ptr<engine::Texture> forty_colours() {
  return make("forty", 40, 8, [](int x, int y) {
    (void)y;
    return std::array<uint8_t, 4>{uint8_t(x * 6), uint8_t(255 - x * 5), uint8_t((x * 37) % 256),
                                  uint8_t(x % 4 == 0 ? 128 : 255)};
  });
}

// A gradient with a round hole, a transparent border and a band of half-transparent pixels.
std::shared_ptr<engine::Texture> with_holes() {
  return make("holes", 80, 60, [](int x, int y) {
    bool hole = std::hypot(x - 40, y - 30) < 12 || x < 3 || y >= 57;
    uint8_t a = hole ? 0 : (y > 45 ? 140 : 255);
    return std::array<uint8_t, 4>{byte(x / 79.0), byte(0.3 + y / 120.0), byte(1 - x / 79.0), a};
  });
}

// A long rainbow strip whose last tenth is transparent: scaled to 256 x 3 first.
std::shared_ptr<engine::Texture> strip() {
  return make("strip", 1000, 10, [](int x, int y) {
    double h = x / 1000.0 * 6;
    double r = std::clamp(std::abs(h - 3) - 1, 0.0, 1.0), g = std::clamp(2 - std::abs(h - 2), 0.0, 1.0),
           b = std::clamp(2 - std::abs(h - 4), 0.0, 1.0);
    return std::array<uint8_t, 4>{byte(r), byte(g * (0.8 + y * 0.02)), byte(b), uint8_t(x >= 900 ? 0 : 255)};
  });
}

size_t colour_count(const engine::Texture& t) { return game::palette_of(t).size(); }

// Mean Oklab distance over the opaque pixels of `before`.
double mean_error(const engine::Texture& before, const engine::Texture& after) {
  double sum = 0;
  size_t n = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) {
      engine::Color a = before.pixel(x, y);
      if (a.a == 0) continue;
      sum += game::oklab_distance(a, after.pixel(x, y));
      ++n;
    }
  return n ? sum / double(n) : 0;
}

// The smallest Oklab distance between two colours of `t` (alpha as a fourth axis, as the
// quantiser weighs it).
double nearest_pair(const engine::Texture& t) {
  auto palette = game::palette_of(t);
  double best = 1e9;
  for (size_t i = 0; i < palette.size(); ++i)
    for (size_t j = i + 1; j < palette.size(); ++j) {
      double d = game::oklab_distance(palette[i], palette[j]), a = palette[i].a - palette[j].a;
      best = std::min(best, std::sqrt(d * d + a * a));
    }
  return best;
}
// Merged colours are written as bytes, which moves them by up to about this much.
constexpr double kSameLook = game::kJustNoticeable - 0.003;

struct Case {
  const char* name;
  std::function<std::shared_ptr<engine::Texture>()> picture;
  int width, height;    // after the reduction
  bool exact;           // kept exactly as it is
  double max_error;     // mean Oklab distance allowed
  size_t min_colours, max_colours;  // after colours that look the same are merged
  std::function<bool(int x, int y)> hole;  // which pixels of the result are holes (x from the left, y from the top)
};

// The limits sit about 10 % above what this quantiser measures, below what median cut alone
// gives (in brackets), so losing the k-means rounds shows.
const Case kCases[] = {
    // Measured 0.0342 (0.0384), 40 colours: a ramp in two directions is the hardest case for 40
    // flat colours.
    {"gradient", gradient, 64, 64, false, 0.0375, 36, 40, [](int, int) { return false; }},
    // Measured 0.0139, 12 colours: four shapes under grain that looks the same all over, which
    // without the merge took all 40 labels (0.0065) and painted as noise.
    {"photo_like", photo_like, 128, 96, false, 0.0155, 8, 16, [](int, int) { return false; }},
    {"forty_colours", forty_colours, 40, 8, true, 0, 40, 40, [](int, int) { return false; }},
    // Measured 0.0220 (0.0239), 38 colours; the limit 5 % above.
    {"with_holes", with_holes, 80, 60, false, 0.0232, 34, 40,
     [](int x, int y) { return std::hypot(x - 40, y - 30) < 12 || x < 3 || y >= 57; }},
    // Measured 0.0167 (0.0176), 40 colours, against the scaled picture; column 230 covers 0.4 of
    // opaque strip: a hole.
    {"strip", strip, 256, 3, false, 0.0175, 36, 40, [](int x, int) { return x >= 230; }},
};

class Reduce : public ::testing::TestWithParam<Case> {};

TEST_P(Reduce, FewEnoughColoursCloseToTheOriginalWithItsHoles) {
  const Case& c = GetParam();
  auto input = c.picture();
  game::ReducedPicture r = game::reduce_picture(input, {.max_side = kSide, .max_colors = kColours});
  ASSERT_NE(r.picture, nullptr);
  const engine::Texture& out = *r.picture;
  ASSERT_EQ(out.width(), c.width);
  ASSERT_EQ(out.height(), c.height);
  EXPECT_LE(colour_count(out), kColours);
  if (c.exact) {
    EXPECT_EQ(r.picture, input) << "within the limits: the same picture";
    EXPECT_FALSE(r.scaled || r.quantised);
    return;
  }
  EXPECT_TRUE(r.quantised);
  EXPECT_GE(colour_count(out), c.min_colours) << "the colours it may have are used";
  EXPECT_LE(colour_count(out), c.max_colours) << "colours that look the same share a label";
  std::vector<std::string> wrong;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      bool hole = out.pixel(x, out.height() - 1 - y).a == 0;
      if (hole != c.hole(x, y)) wrong.push_back(std::to_string(x) + "," + std::to_string(y));
    }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels wrongly holes or cubes, first " << wrong.front();
  // Scaled pictures are compared with the picture the quantiser was given.
  auto before = r.scaled ? game::scale_to_fit(*input, kSide) : input;
  double error = mean_error(*before, out);
  EXPECT_LT(error, c.max_error) << "mean Oklab error " << error;
  RecordProperty("mean_oklab_error", std::to_string(error));

  auto again = game::reduce_picture(c.picture(), {.max_side = kSide, .max_colors = kColours});
  EXPECT_EQ(again.picture->rgba(), out.rgba()) << "equal inputs, equal levels";
  EXPECT_GE(nearest_pair(out), kSameLook) << "no two labels for colours that look the same";
}

INSTANTIATE_TEST_SUITE_P(Table, Reduce, ::testing::ValuesIn(kCases), [](const auto& info) { return info.param.name; });

// Colours that look the same share one label: twenty colours far apart, each in three shades a
// player can't tell apart (60 colours), become the twenty; a picture within the palette keeps
// its near twins exactly, as it was drawn.
TEST(ReduceMerge, ColoursThatLookTheSameBecomeOneAndAPaletteWithinTheLimitStaysExact) {
  auto base = [](int k) {
    return std::array<int, 3>{40 + (k % 5) * 45, 40 + ((k / 5) % 4) * 60, k % 2 ? 60 : 200};
  };
  auto shades = make("shades", 60, 12, [&](int x, int y) {
    auto c = base(x / 3);
    int d = (x % 3) * 2 - 2 + (y % 2);  // a step of a byte or two: about 0.005 in Oklab
    return std::array<uint8_t, 4>{uint8_t(c[0] + d), uint8_t(c[1] - d), uint8_t(c[2] + d), 255};
  });
  ASSERT_EQ(colour_count(*shades), 120u) << "the fixture";
  auto reduced = game::reduce_picture(shades, {.max_colors = kColours});
  EXPECT_EQ(colour_count(*reduced.picture), 20u);
  EXPECT_GE(nearest_pair(*reduced.picture), kSameLook);
  EXPECT_LT(mean_error(*shades, *reduced.picture), 0.01);

  auto twins = make("twins", 40, 4, [&](int x, int) {
    auto c = base(x / 2);
    return std::array<uint8_t, 4>{uint8_t(c[0] + x % 2), uint8_t(c[1]), uint8_t(c[2]), 255};
  });
  ASSERT_EQ(colour_count(*twins), 40u);
  auto kept = game::reduce_picture(twins, {.max_colors = kColours});
  EXPECT_EQ(kept.picture, twins) << "within the palette: as it is, twins and all";
}

// Scaling alone: the aspect is kept, every output pixel is the mean of the area it covers (a
// two-colour checkerboard averages to its mean grey in linear light), and a picture within the
// grid is not scaled.
TEST(ReduceScale, AreaFilterKeepsAspectAndAveragesInLinearLight) {
  auto board = make("board", 400, 200, [](int x, int y) {
    uint8_t v = (x + y) % 2 ? 255 : 0;
    return std::array<uint8_t, 4>{v, v, v, 255};
  });
  auto scaled = game::scale_to_fit(*board, 200);
  ASSERT_EQ(scaled->width(), 200);
  ASSERT_EQ(scaled->height(), 100);
  // Half white, half black light is 0.5 linear, which sRGB writes as 188.
  for (int y : {0, 50, 99})
    for (int x : {0, 77, 199}) EXPECT_NEAR(scaled->pixel(x, y).r * 255, 188, 1) << x << "," << y;
  auto small = make("small", 30, 20, [](int, int) { return std::array<uint8_t, 4>{1, 2, 3, 255}; });
  auto kept = game::reduce_picture(small, {.max_side = kSide, .max_colors = kColours});
  EXPECT_EQ(kept.picture, small);
  EXPECT_FALSE(kept.scaled);
}

// A very thin picture keeps at least one row when scaled.
TEST(ReduceScale, AThinPictureKeepsOneRow) {
  auto line = make("line", 4000, 2, [](int x, int) { return std::array<uint8_t, 4>{uint8_t(x % 256), 9, 9, 255}; });
  auto scaled = game::scale_to_fit(*line, 256);
  EXPECT_EQ(scaled->width(), 256);
  EXPECT_EQ(scaled->height(), 1);
}

}  // namespace
