// The ad layer's scene wiring: the kept manager object, the platform buttons by region, the
// panels' triggers and the demo panel's buttons.
#include <gtest/gtest.h>

#include <memory>

#include "ads/ADManager.h"
#include "ads/Demo.h"
#include "engine/testing/memory_settings.h"
#include "engine/testing/recording_host.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "engine/world.h"
#include "scenes/ad_objects.h"
#include "scenes/scenes.h"

namespace ui = engine::ui;

namespace scenes {
namespace {

// The test and the world share one host double, so a test can count what the game asked of the
// host. The constructor leaves the world empty; each test chooses what to build in it.
struct AdScene {
  std::shared_ptr<engine::RecordingHost> host = std::make_shared<engine::RecordingHost>();
  std::unique_ptr<engine::World> world;
  scenes::SceneOptions options;

  explicit AdScene(const std::string& region) {
    host->answers["getGGtype"] = 1;
    options.region = region;
    world = std::make_unique<engine::World>(
        engine::Services{.settings = std::make_shared<engine::MemorySettings>(), .host = host});
  }
  // A stand-in for the game scene: its canvas, level panel and top bar, decorated by the ad layer.
  void build_game() {
    auto& w = *world;
    build_ad_manager(w, options);
    auto& canvas = ui::canvas(w, "Canvas", 0);
    GameSceneParts parts{.canvas = &canvas,
                         .levels_panel = &ui::fill(w, canvas, "LevelsPanel"),
                         .hud = &ui::box(w, canvas, "HUD", {0, 1}, {1, 1}, {0, 84})};
    build_game_ad_objects(w, options, parts);
    // This frame counts too: a test that goes on stepping starts at 0.1 s, not at zero.
    w.step(0.1f);
  }
};

TEST(AdScene, PlatformButtonsFollowTheRegion) {
  struct Case {
    const char* region;
    bool domestic_buttons;
  };
  for (Case c : {Case{"EN", false}, Case{"CN", true}, Case{"APP", true}}) {
    AdScene s(c.region);
    s.build_game();
    auto& w = *s.world;
    SCOPED_TRACE(c.region);
    // Comparing two bools lets one table check presence and absence alike: for EN the button must
    // be missing, for CN and APP it must be there.
    EXPECT_EQ(w.find("MoreGames") != nullptr, c.domestic_buttons);
    EXPECT_EQ(w.find("Privacy") != nullptr, c.domestic_buttons);
    EXPECT_NE(w.find("GameCenter"), nullptr);  // today's entry is open: nothing stored
    EXPECT_EQ(w.find("ADManager/Canvas_AD/Image") != nullptr, c.domestic_buttons);  // the logo cover
    ASSERT_NE(ads::ADManager::_instance.get(), nullptr);
    EXPECT_EQ(ads::ADManager::_instance->isGuoNei, c.domestic_buttons);
    EXPECT_EQ(s.host->count("showBanner"), 1u);
  }
}

TEST(AdScene, PanelsRequestInterstitialsAndTheCoverGoes) {
  AdScene s("CN");
  s.build_game();
  auto& w = *s.world;
  // Ten more frames bring the clock to about 1.1 s, past the level panel's 0.75 s but short of the
  // icon's 2.5 s, with the loading cover still up. The twenty frames further down reach about 3.1
  // s.
  for (int i = 0; i < 10; ++i) w.step(0.1f);
  EXPECT_EQ(s.host->count("showInsert"), 1u);  // the level panel, 0.75 s after it showed
  ASSERT_NE(w.find("Loading"), nullptr);
  for (int i = 0; i < 20; ++i) w.step(0.1f);
  EXPECT_EQ(w.find("Loading"), nullptr);
  EXPECT_EQ(s.host->count("showNative"), 1u);  // the icon at 2.5 s
  w.find("HUD/PauseButton")->get<engine::Button>()->click();
  // Read with no frame in between, so the click itself must stop the clock.
  EXPECT_EQ(w.time().time_scale, 0);
  EXPECT_TRUE(w.log().contains("PausePanel==onenable"));
  EXPECT_TRUE(w.log().contains("==插屏间隔未到=="));
}

TEST(AdScene, ASecondSceneKeepsTheFirstManager) {
  AdScene s("EN");
  s.build_game();
  // Kept as a raw pointer to compare identity after the second build; the step before the
  // comparison lets work put off to the next frame run first.
  auto* first = ads::ADManager::_instance.get();
  build_ad_manager(*s.world, s.options);
  s.world->step(0.1f);
  EXPECT_EQ(ads::ADManager::_instance.get(), first);
  EXPECT_EQ(s.host->queries.size(), 2u);
}

TEST(AdScene, DemoPanelHasAWorkingButtonForEveryOperation) {
  AdScene s("CN");
  auto& w = *s.world;
  build_demo_scene(w, s.options);
  w.step(0.1f);
  auto* demo = w.find_first<ads::Demo>();
  ASSERT_NE(demo, nullptr);
  for (const char* op : {"showInsert", "showInsertid", "showInsertSize", "showInsertVideo", "showVideo", "showBanner",
                         "hideBanner", "showNative", "hidNative", "showNativeImg", "nativeImageBtnClicked", "onEvent",
                         "slts", "more", "yszc", "exitgame", "enterGameCenter"}) {
    auto* button = w.find(std::string("Canvas/menu/") + op);
    ASSERT_NE(button, nullptr) << op;
    EXPECT_NE(button->get<engine::Button>(), nullptr) << op;
  }
  w.find("Canvas/menu/showVideo")->get<engine::Button>()->click();
  // The button and the host method differ in one capital: a click on showInsertid must reach the
  // host as showInsertId.
  w.find("Canvas/menu/showInsertid")->get<engine::Button>()->click();
  EXPECT_EQ(s.host->count("showVideo"), 1u);
  EXPECT_EQ(s.host->count("showInsertId"), 1u);
  w.post_message("ADManager", "onVideoComplete");
  w.step(0.1f);
  EXPECT_EQ(w.find("Canvas/Count/goodnum")->get<engine::Text>()->text, "1");
}

TEST(AdScene, ARewardVideoCompletedAfterTheDemoPanelLeftGrantsNothingAndShowsNoSuccessToast) {
  AdScene s("EN");
  auto& w = *s.world;
  register_scenes(w, s.options);
  w.load_scene(kDemoScene);
  w.step(0.1f);
  w.find("Canvas/menu/showVideo")->get<engine::Button>()->click();
  // The order makes the case: the video is asked for while the panel lives, PlayGame then leaves
  // it, and the completion is posted only after a frame has replaced the scene.
  w.find("Canvas/PlayGame")->get<engine::Button>()->click();
  w.step(0.1f);
  ASSERT_EQ(w.find_first<ads::Demo>(), nullptr) << "the game scene replaced the demo panel";
  w.post_message("ADManager", "onVideoComplete");
  w.step(0.1f);
  // With a default of 0 this holds whether the key was never stored or was stored as zero.
  EXPECT_EQ(w.settings().get("gooditme", 0), 0);
  EXPECT_EQ(s.host->count("androidToast"), 0u);
  EXPECT_TRUE(w.log().contains("==onVideoComplete== no reward: its receiver was destroyed"));
}

}  // namespace
}  // namespace scenes
