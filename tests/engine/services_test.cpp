// Log, input and texture basics, and the default stand-in services.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <fstream>
#include <sstream>

#include "engine/keys.h"
#include "engine/memory_paintings.h"
#include "engine/services.h"
#include "engine/testing/recording_host.h"
#include "engine/testing/test_services.h"
#include "engine/world.h"

namespace enginetest {
namespace {

using engine::Color;

TEST(LogService, KeepsTheNewestLinesAndMirrorsWithTime) {
  engine::World w;
  auto& log = w.log();
  // Two lines more than the 200,000 kept push out "0" and "1", so the oldest one left is "2".
  for (int i = 0; i < 200'002; ++i) log.write(std::to_string(i));
  EXPECT_EQ(log.lines().size(), 200'000u);
  EXPECT_EQ(log.lines().front(), "2");
  EXPECT_EQ(log.count("200001"), 1u);

  std::string path = std::string(CUBEPAINT_BINARY_DIR) + "/log_mirror_test.txt";
  // Mirroring starts with the lines written from here on: the file is expected to hold none of
  // those already kept.
  ASSERT_TRUE(log.mirror_to_file(path));
  // Moves the world's time to 1.5 seconds, which the mirror writes with three decimals and a tab
  // before the line.
  w.step(1.5f);
  log.write("==showBanner==");
  // The file is read without closing the mirror first, so a line has to reach it as soon as it is
  // written.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "1.500\t==showBanner==\n");
  std::remove(path.c_str());
  EXPECT_FALSE(log.mirror_to_file("/nonexistent-dir/x.txt"));
  EXPECT_TRUE(log.contains("cannot write the mirror file"));
}

TEST(LogService, TheEchoLeavesOutLinesBelowItsThresholdAndKeepsThemAll) {
  engine::Log log;
  log.set_echo(true);
  // The threshold is inclusive: a notice is echoed, while the line written without a severity
  // falls below it.
  log.set_echo_threshold(engine::Severity::notice);
  ::testing::internal::CaptureStderr();
  log.write("a diagnostic");
  log.write("started", engine::Severity::notice);
  log.write("picture 'x.png' skipped", engine::Severity::warning);
  log.write("error in hook", engine::Severity::error);
  std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, "started\npicture 'x.png' skipped\nerror in hook\n");
  EXPECT_EQ(log.lines().size(), 4u);  // every line is kept
  log.set_echo_threshold(engine::Severity::info);
  ::testing::internal::CaptureStderr();
  log.write("a diagnostic");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "a diagnostic\n");
}

TEST(InputService, WheelAndPinchAddUpWithinAFrame) {
  engine::World w;
  auto& in = w.input();
  EXPECT_EQ(in.scroll(), 0.0f);
  EXPECT_EQ(in.pinch(), 1.0f);
  in.add_scroll(1.5f);
  in.add_scroll(-0.5f);
  // Pinch factors multiply, 1.25 * 2 = 2.5, while wheel steps add, 1.5 - 0.5 = 1. That is why the
  // resting values are 1 and 0.
  in.add_pinch(1.25f);
  in.add_pinch(2);
  in.add_pinch(0);  // nonsense is left out
  in.add_pinch(-3);
  // A NaN let into the sum would turn the whole frame's scroll into NaN.
  in.add_scroll(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(in.scroll(), 1);
  EXPECT_FLOAT_EQ(in.pinch(), 2.5f);
  w.step(0.02f);
  EXPECT_EQ(in.scroll(), 0.0f);
  EXPECT_EQ(in.pinch(), 1.0f);
}

TEST(TextMeasureStandIn, WrapsAtSpacesAndInsideChineseLikeTheRenderer) {
  engine::World w;
  auto& m = w.text_measure();
  engine::TextExtent one = m.measure("", 20, "Levels", 0);
  EXPECT_EQ(one.lines, 1);
  // Six letters at 11 pixels each for size 20.
  EXPECT_NEAR(one.width, 6 * 11, 0.01f);
  // Thirteen characters would need 143 pixels, more than 100, so the text breaks at the space. The
  // width is that of the longest line, 66, without the space at the break.
  engine::TextExtent two = m.measure("", 20, "Levels Levels", 100);
  EXPECT_EQ(two.lines, 2);
  EXPECT_NEAR(two.width, 66, 0.01f);
  EXPECT_GT(two.height, one.height);
  engine::TextExtent cjk = m.measure("", 20, "关卡关卡关卡", 50);  // 20 pixels each, no spaces
  // Two characters of 20 pixels fit into 50, so six of them take three lines.
  EXPECT_EQ(cjk.lines, 3);
  EXPECT_LE(cjk.width, 50);
}

TEST(InputService, PressAndReleaseBeforeAFrame) {
  engine::World w;
  auto& in = w.input();
  in.press({10, 300});
  in.release();
  // A tap that begins and ends between two frames must still be visible to the next one, so both
  // edges stay set until the step although the pointer is no longer held.
  EXPECT_TRUE(in.pointer_down());
  EXPECT_TRUE(in.pointer_released());
  EXPECT_FALSE(in.pointer_held());
  w.step(0.02f);
  EXPECT_FALSE(in.pointer_down());
  EXPECT_FALSE(in.pointer_released());
  in.press({1, 2});
  in.move({5, 6});
  w.step(0.02f);
  // The step clears the edge but not the held state, which lasts until the release.
  EXPECT_TRUE(in.pointer_held());
  EXPECT_FALSE(in.pointer_down());
  EXPECT_EQ(in.pointer_position(), (engine::Vec2{5, 6}));
  in.press_key(engine::kKeyEscape);
  EXPECT_TRUE(in.key_down(engine::kKeyEscape));
  w.step(0.02f);
  EXPECT_FALSE(in.key_down(engine::kKeyEscape));
  // The same key as kKeyEscape, given by its number.
  EXPECT_TRUE(in.key_held(27));
  in.release_key(27);
  EXPECT_FALSE(in.key_held(27));
}

TEST(TextureResource, RowsCountUpFromTheBottomAndOutOfRangeIsTransparent) {
  // 2 x 2, top row red + green, bottom row blue + white.
  engine::Texture t("pic", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  // The data lists the top row first while y counts from the bottom, so the first four bytes are
  // found at y = 1.
  EXPECT_EQ(t.pixel(0, 1), (Color{1, 0, 0, 1}));
  EXPECT_EQ(t.pixel(1, 1), (Color{0, 1, 0, 1}));
  EXPECT_EQ(t.pixel(0, 0), (Color{0, 0, 1, 1}));
  for (auto [x, y] : {std::pair{-1, 0}, {2, 0}, {0, 2}, {0, -1}}) EXPECT_EQ(t.pixel(x, y), (Color{0, 0, 0, 0}));
  uint64_t v = t.version();
  t.set_pixel(1, 0, {0, 0, 0, 0});
  t.set_pixel(9, 9, {1, 1, 1, 1});  // ignored
  EXPECT_EQ(t.pixel(1, 0), (Color{0, 0, 0, 0}));
  // A write raises the version, so a copy made from the pixels earlier can be recognised as out of
  // date.
  EXPECT_GT(t.version(), v);
  // Three bytes are far too few for 4 * 4 pixels of 4 bytes; the texture still holds the full 64,
  // so lookups inside its size stay within the data.
  engine::Texture short_data("short", 4, 4, {1, 2, 3});
  EXPECT_EQ(short_data.rgba().size(), 64u);
  EXPECT_NE(engine::Texture::solid("a", 1, 1, {}).get()->id(), t.id());
}

// Lines the world's log holds that say `service` is missing.
size_t missing_lines(engine::World& w, const std::string& service) {
  size_t n = 0;
  // The comparison yields a bool, which adds 1 for each matching line.
  for (const auto& line : w.log().lines()) n += line.starts_with("no " + service + " service is set: ");
  return n;
}

TEST(DefaultServices, AMissingServiceDoesNothingFailsWhatMustFailAndSaysSoOnce) {
  engine::World w;
  w.settings().set("count", 3);
  w.settings().set("coin", 4);
  EXPECT_FALSE(w.settings().has("count"));  // nothing pretends to be saved
  EXPECT_EQ(w.settings().get("count", -1), -1);
  EXPECT_TRUE(w.log().contains("no settings service is set: 'count' is not saved"));

  engine::HostArg none[] = {0};
  w.host().call_static("com.game.common.CorvexMainActivity", "showBanner", none);
  w.host().call_static("com.game.common.CorvexMainActivity", "hideBanner", {});
  // A call without a result can be dropped with a log line, but a query has no answer to return,
  // so it throws.
  EXPECT_THROW(w.host().query_int("getGGtype"), engine::HostError);
  EXPECT_TRUE(w.log().contains("no host service is set: host call showBanner is dropped"));

  std::vector<std::string> results;
  w.downloader().fetch("https://example.com/a.png", [&](engine::DownloadResult r) { results.push_back(r.error); });
  EXPECT_TRUE(results.empty());  // never inside fetch
  // The failure is delivered by the step, so a caller of fetch can finish its own work before the
  // callback runs.
  w.step(0.02f);
  EXPECT_EQ(results, std::vector<std::string>{"no downloader: https://example.com/a.png"});

  auto player = w.audio().create_player();
  player->set_clip(w.audio().load_clip("tap.wav"));
  player->play();
  EXPECT_FALSE(player->playing());
  EXPECT_EQ(w.resources().load_texture("levels/1.png"), nullptr);
  EXPECT_TRUE(w.resources().load_all_sprites("chinese").empty());
  w.interstitial().cache();
  w.interstitial().show();
  w.paintings().save("p", engine::Painting::blank(2, 2));
  w.paintings().save("q", engine::Painting::blank(2, 2));
  EXPECT_FALSE(w.paintings().load("p"));
  EXPECT_TRUE(w.characters().is_decimal_digit('7'));
  EXPECT_FALSE(w.characters().is_decimal_digit('x'));
  EXPECT_FALSE(w.characters().is_decimal_digit(U'\u0663'));  // ARABIC-INDIC DIGIT THREE: unknown here
  EXPECT_FALSE(w.characters().is_decimal_digit(U'\uff11'));
  EXPECT_EQ(w.log().count("no character data service is set: only 0 to 9 count as decimal digits"), 1u);

  // Settings, host and painting store were each used more than once above and must still have left
  // a single line.
  for (const char* service : {"settings", "host", "download", "audio", "resources", "interstitial-ad", "painting store"})
    EXPECT_EQ(missing_lines(w, service), 1u) << service;
}

// The painting's cells: one bit a pixel, rows from the bottom, nothing outside the picture.
TEST(PaintingRecord, CellsAreBitsOfTheirPixelsAndOnlyExactRecordsAreWellFormed) {
  engine::Painting p = engine::Painting::blank(5, 3);  // 15 pixels: 2 bytes
  ASSERT_EQ(p.painted.size(), 2u);
  EXPECT_TRUE(p.well_formed());
  p.set(0, 0, true);
  // The pixel's index is y * width + x = 2 * 5 + 4 = 14, which is byte 14 / 8 = 1 and bit 14 % 8 =
  // 6, the 0x40 expected below.
  p.set(4, 2, true);
  p.set(2, 1, true);
  p.set(2, 1, false);
  // Without a bounds check, x = 5 in row 0 would become index 5, which is the pixel (0, 1).
  p.set(5, 0, true);   // outside: nothing
  p.set(-1, 0, true);
  EXPECT_TRUE(p.at(0, 0));
  EXPECT_TRUE(p.at(4, 2));
  EXPECT_FALSE(p.at(2, 1));
  EXPECT_FALSE(p.at(5, 0));
  EXPECT_EQ(p.count(), 2u);
  EXPECT_EQ(p.painted, (std::vector<uint8_t>{0x01, 0x40}));  // pixel 14: bit 6 of byte 1
  EXPECT_TRUE(p.well_formed());
  // Fifteen pixels use bits 0 to 14, so 0x80 in the second byte belongs to no pixel and must be
  // zero in a well-formed record.
  struct Case {
    const char* what;
    void (*spoil)(engine::Painting&);
  } cases[] = {
      {"a byte short", [](engine::Painting& q) { q.painted.pop_back(); }},
      {"a byte over", [](engine::Painting& q) { q.painted.push_back(0); }},
      {"a bit past the last pixel", [](engine::Painting& q) { q.painted[1] |= 0x80; }},
      {"no width", [](engine::Painting& q) { q.width = 0; }},
      {"too wide", [](engine::Painting& q) { q.width = engine::Painting::kMaxSide + 1; }},
      {"negative hints", [](engine::Painting& q) { q.hints = -1; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that exactly one rule is broken at a time.
    engine::Painting q = p;
    c.spoil(q);
    EXPECT_FALSE(q.well_formed()) << c.what;
  }
}

// The in-memory store keeps what a database keeps: a painting that is not well formed leaves
// the one kept before in place.
TEST(PaintingRecord, TheMemoryStoreKeepsThePaintingBeforeOneNotWellFormed) {
  engine::MemoryPaintings store;
  engine::Painting good = engine::Painting::blank(4, 4);
  good.set(1, 2, true);
  store.save("pic", good);
  engine::Painting bad = good;
  bad.painted.push_back(0);
  store.save("pic", bad);
  // The surplus byte must not cost the picture its earlier record: the load has to return the good
  // painting, neither the bad one nor nothing.
  EXPECT_EQ(store.load("pic"), good);
}

TEST(DefaultServices, ReplacedServicesAreUsedAndTheOthersKept) {
  engine::World w(engine::test_services());
  w.settings().set("count", 3);
  auto host = std::make_shared<engine::RecordingHost>();
  host->answers["getGGtype"] = 2;
  // Only the host and the date are given; services left out of the set stay as they were, so the
  // count saved before is still there.
  w.set_services({.host = host, .today = [] { return engine::Date{2024, 5, 6}; }});
  EXPECT_EQ(w.host().query_int("getGGtype"), 2);
  EXPECT_EQ(w.settings().get("count"), 3);  // kept
  EXPECT_EQ(w.today().day, 6);
  engine::World fresh;
  // This world was given no fixed date, so the year gets only a lower bound.
  EXPECT_GE(fresh.today().year, 2024);
}

}  // namespace
}  // namespace enginetest
