// The game's self-ad cards with the desktop host and the real downloader: what they show on the
// level panel and the pause panel, the click, ads off, and where they sit at every window size.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/object.h"
#include "engine/testing/memory_settings.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/curl/curl_downloader.h"
#include "platform/desktop_host/desktop_host.h"
#include "platform/picture/picture_codec.h"
#include "platform/sdl/sdl_resources.h"
#include "scenes/game_parts.h"
#include "scenes/scenes.h"
#include "selfad/Native_Selfad.h"

namespace scenes {
namespace {

class SelfAdCards : public ::testing::Test {
 protected:
  std::unique_ptr<engine::World> world;
  scenes::SceneOptions options;
  platform::DesktopHostConfig host;

  engine::World& build(int width = 1280, int height = 720) {
    // New in-memory settings each time, so nothing stored by one build reaches the next.
    world = std::make_unique<engine::World>(engine::Services{.settings = std::make_shared<engine::MemorySettings>()});
    auto& w = *world;
    w.screen() = {width, height, width > height ? engine::Orientation::landscape_left : engine::Orientation::portrait};
    // Set after the world is made because these services take the world or its log in their
    // constructors.
    w.set_services({.host = std::make_shared<platform::DesktopHost>(w, host),
                    .downloader = std::make_shared<platform::CurlDownloader>(
                        w.log(), std::make_shared<platform::PictureCodec>()),
                    .resources = std::make_shared<platform::SdlResources>(
                        w.log(), platform::ResourcesConfig{.assets_root = "assets", .font_path = ""})});
    build_game_scene(w, options);
    return w;
  }
  // Steps frames (with a little real time for the download threads) until `done` holds.
  bool run_until(const std::function<bool()>& done) {
    // At most 1500 frames, which is 25 s of game time but only about half a second of sleeping
    // when `done` never holds.
    for (int i = 0; i < 1500 && !done(); ++i) {
      world->step(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    // Asked once more, since the loop can run out right after the step that made it true.
    return done();
  }
  // Null when the object is missing or carries no card, so tests assert on it before use.
  selfad::Native_Selfad* card(const char* path) {
    engine::SceneObject* o = world->find(path);
    return o ? o->get<selfad::Native_Selfad>() : nullptr;
  }
  // Looks at the whole chain of parents: a picture switched on inside a hidden panel is not shown.
  static bool shown(selfad::Native_Selfad& p) { return p.bg && p.bg->object().active_in_hierarchy(); }
  // The empty string means no picture yet, or no image at all; the waits below poll for it to
  // change.
  static std::string sprite(const engine::Ref<engine::Image>& i) {
    return i && i->sprite ? i->sprite->name : "";
  }
  static std::string button_sprite(selfad::Native_Selfad& p) {
    auto* face = p.clickBtn ? p.clickBtn->get<engine::Image>() : nullptr;
    return face && face->sprite ? face->sprite->name : "";
  }
};

TEST_F(SelfAdCards, LevelPanelAndPausePanelShowTheHostsSelfAdsAndAClickHidesOne) {
  auto& w = build();
  auto* levels = card("Canvas/LevelsPanel/SelfAd");
  ASSERT_NE(levels, nullptr);
  ASSERT_TRUE(run_until([&] { return sprite(levels->bg) != "" && sprite(levels->logo) != "" && button_sprite(*levels) != ""; }));
  EXPECT_TRUE(shown(*levels));
  EXPECT_EQ(sprite(levels->bg), "sky_garden_main");
  EXPECT_EQ(sprite(levels->logo), "sky_garden_logo");
  EXPECT_EQ(levels->adtext->text, "Play Sky Garden");
  EXPECT_EQ(button_sprite(*levels), "selfad_button_teal");

  // Into a level, then pause: the pause card gets the next game and the level card is hidden.
  w.find("Canvas/LevelsPanel")->set_active(false);
  w.find("Canvas")->find("PausePanel")->set_active(true);
  auto* pause = card("Canvas/PausePanel/Card/SelfAd");
  ASSERT_NE(pause, nullptr);
  // The logo is left out of this wait: this ad has none, so waiting for it would use up all the
  // frames and fail.
  ASSERT_TRUE(run_until([&] { return sprite(pause->bg) != "" && button_sprite(*pause) != ""; }));
  EXPECT_EQ(sprite(pause->bg), "tile_tide_icon");  // that one comes with an icon only
  EXPECT_EQ(pause->posid, "selfad_pause");
  EXPECT_NE(pause->posid, levels->posid);
  EXPECT_NE(pause->adIndex, levels->adIndex);
  EXPECT_EQ(button_sprite(*pause), "selfad_button_coral");
  // Reads the picture's own flag. The level panel was switched off above, so a look through its
  // parents would be false anyway and prove nothing about the card.
  EXPECT_FALSE(levels->bg->object().active_self());

  pause->clickBtn->get<engine::Button>()->click();
  // No step in between: the click itself hides the card, while the toast is looked for one frame
  // later.
  EXPECT_FALSE(shown(*pause));
  w.step(1.0f / 60);
  auto* toast = w.find("DesktopHost/HostToast");
  ASSERT_NE(toast, nullptr);
  EXPECT_NE(toast->get_in_children<engine::Text>()->text.find("Tile Tide"), std::string::npos);
}

TEST_F(SelfAdCards, WithAdsOffOrNoFillThePictureAreaStaysHidden) {
  // Two ways to end without a picture: ads switched off by region and ggtype, or ads on with
  // nothing to fill them. `options` and `host` outlive a pass, so each pass sets all three values
  // again.
  for (bool ads_off : {true, false}) {
    SCOPED_TRACE(ads_off ? "--region CN --ggtype 0" : "--no-fill");
    options.region = ads_off ? "CN" : "EN";
    host.ggtype = ads_off ? 0 : 1;
    host.no_fill = !ads_off;
    auto& w = build();
    auto* levels = card("Canvas/LevelsPanel/SelfAd");
    ASSERT_NE(levels, nullptr);
    // A fixed half second of frames, as there is no event to wait for when nothing should appear.
    for (int i = 0; i < 30; ++i) w.step(1.0f / 60);
    EXPECT_FALSE(shown(*levels));
    // The log tells the two cases apart: with ads off no picture may be reported, while with no
    // fill the call must still be there.
    EXPECT_EQ(w.log().contains("==showNativeImageId=="), !ads_off);
  }
}

// The host places its ad over the rectangle it is told: that must be where the picture is once
// the dialog has settled, from the first opening on.
TEST_F(SelfAdCards, ThePauseCardTellsTheHostWhereItsPictureIsAtEveryOpening) {
  for (auto [width, height] : {std::pair{1080, 1920}, {720, 1280}, {1280, 720}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    auto& w = build(width, height);
    w.step(1.0f / 60);
    engine::SceneObject* panel = w.find("Canvas")->find("PausePanel");
    for (int opening = 1; opening <= 2; ++opening) {
      SCOPED_TRACE("opening " + std::to_string(opening));
      panel->set_active(true);
      auto* pause = card("Canvas/PausePanel/Card/SelfAd");
      ASSERT_NE(pause, nullptr);
      pause->adstr.reset();
      ASSERT_TRUE(run_until([&] { return pause->adstr.has_value(); }));
      for (int i = 0; i < 5; ++i) w.step(1.0f / 60);  // settled: nothing moves any more
      const engine::Rect at = pause->bg->object().get<engine::RectElement>()->screen_rect();
      const std::string expected_start = std::to_string(int(at.x)) + ";" + std::to_string(int(height - (at.y + at.height))) + ";";
      ASSERT_EQ(at.x, std::floor(at.x));
      ASSERT_EQ(at.y, std::floor(at.y));
      EXPECT_EQ(pause->adstr->rfind(expected_start, 0), 0u) << *pause->adstr << " for a picture at " << expected_start;
      panel->set_active(false);
      w.step(1.0f / 60);
    }
  }
}

// Opened, the pause dialog's card is drawn only once its picture and its button's background are
// there, never as a blank box; opened again, it shows its last picture while the new one comes.
TEST_F(SelfAdCards, ThePauseCardIsNeverDrawnWithoutItsPicture) {
  auto& w = build();
  w.step(1.0f / 60);
  engine::SceneObject* panel = w.find("Canvas")->find("PausePanel");
  for (int opening = 1; opening <= 3; ++opening) {
    SCOPED_TRACE("opening " + std::to_string(opening));
    panel->set_active(true);
    auto* pause = card("Canvas/PausePanel/Card/SelfAd");
    ASSERT_NE(pause, nullptr);
    auto* install = pause->clickBtn->get<engine::Image>();
    int drawn_frames = 0, blank_frames = 0;
    ASSERT_TRUE(run_until([&] {
      const bool drawn = shown(*pause) && pause->bg->enabled();
      if (drawn) {
        ++drawn_frames;
        blank_frames += !pause->bg->sprite || !install->sprite || !install->enabled();
      }
      return drawn_frames > 20;
    }));
    EXPECT_EQ(blank_frames, 0);
    panel->set_active(false);
    w.step(1.0f / 60);
  }
}

TEST_F(SelfAdCards, CardsCoverNothingOfTheGameAtAnyWindowSize) {
  // Strict comparisons, so rectangles that only share an edge don't overlap: one spanning x 0 to
  // 100 and one starting at 100 give 100 < 100, false.
  auto overlaps = [](engine::Rect a, engine::Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  // A missing object fails the test by its path but yields an empty rectangle, so the remaining
  // checks still run.
  auto rect = [&](const char* path) {
    engine::SceneObject* o = world->find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->get<engine::RectElement>()->screen_rect() : engine::Rect{};
  };
  for (auto [width, height] : {std::pair{800, 600}, {1280, 720}, {1920, 1080}, {720, 1280}, {1080, 1920}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    auto& w = build(width, height);
    w.step(1.0f / 60);
    const engine::Rect screen{0, 0, float(width), float(height)};
    const engine::Rect levels_card = rect("Canvas/LevelsPanel/SelfAd");
    // ("Continue" shows only while a level runs; the layout table checks it with the card.)
    for (const char* other : {"Canvas/LevelsPanel/Levels", "Canvas/LevelsPanel/GameCenter", "Canvas/LevelsPanel/Title"})
      EXPECT_FALSE(overlaps(levels_card, rect(other))) << other;
    // Canvas units times the canvas scale give window pixels, the unit of screen_rect().
    const float banner = kBannerUnits * world->find("Canvas")->get<engine::RectElement>()->scale();
    EXPECT_GE(levels_card.y, banner) << "above the banner";
    w.find("Canvas")->find("PausePanel")->set_active(true);
    w.step(1.0f / 60);
    const engine::Rect pause_card = rect("Canvas/PausePanel/Card/SelfAd");
    // By its path the ad is a child of the pause card, yet it has to lie outside that card's
    // rectangle.
    EXPECT_FALSE(overlaps(pause_card, rect("Canvas/PausePanel/Card")));
    EXPECT_FALSE(overlaps(pause_card, rect("Canvas/HUD")));
    for (engine::Rect r : {levels_card, pause_card}) {
      // The lower limit is the banner's top edge, not the window's.
      EXPECT_GE(r.x, screen.x);
      EXPECT_LE(r.x + r.width, screen.width);
      EXPECT_GE(r.y, banner);
    }
  }
}

}  // namespace
}  // namespace scenes
