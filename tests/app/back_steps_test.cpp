// Escape as a person presses it (an SDL key event through the window) goes back one step on
// every screen of the game: a level pauses, the pause dialog resumes, the level panel asks
// "Quit?", a dialog closes as its button does, and the desktop host's ad card and reward video
// close as their close buttons do, without reaching the game below. A confirmed quit and the
// desktop's quit button leave through the ad manager's exit: its interstitial request, then the
// host's "exitGame", which the desktop host answers by ending the program.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ADManager.h"
#include "drive/script_driver.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "game_app_fixture.h"
#include "platform/desktop_host/desktop_host.h"
#include "platform/sdl/window.h"

namespace {

// The desktop host, with every static call's method recorded on the way.
struct SpyHost : engine::HostBridge {
  std::shared_ptr<platform::DesktopHost> inner;
  std::vector<std::string> calls;
  void call_static(std::string_view c, std::string_view m, std::span<const engine::HostArg> a) override {
    calls.emplace_back(m);
    inner->call_static(c, m, a);
  }
  int32_t query_int(std::string_view m) override { return inner->query_int(m); }
};

struct KeyedGame {
  apptest::GameScene scene{"back"};
  std::shared_ptr<SpyHost> host = std::make_shared<SpyHost>();
  bool quit = false;
  engine::Log window_log;
  std::unique_ptr<platform::SdlWindow> window;
  engine::World* w = nullptr;

  KeyedGame() {
    scene.options.levels_dir.clear();
    scene.options.desktop = true;
    scene.committed_assets = true;
    scene.before_build = [this](engine::World& world) {
      host->inner = std::make_shared<platform::DesktopHost>(
          world, platform::DesktopHostConfig{.video_seconds = 60, .card_seconds = 60, .quit = [this] { quit = true; }});
      world.set_services({.host = host});
    };
    window = std::make_unique<platform::SdlWindow>(window_log, platform::WindowConfig{1280, 720, true, "back"});
    w = &scene.build();
    settle(3);  // the loading cover has gone
  }
  bool has_keys() const { return SDL_WasInit(SDL_INIT_EVENTS) != 0; }
  void settle(double seconds) {
    scene.run(seconds, nullptr, 0.05f);
    // What the host put up meanwhile (an interstitial the pacing asked for) goes, so each step
    // below meets only what it means to.
    for (const char* name : {"HostInterstitial", "HostVideo", "HostPage"})
      if (auto* o = host->inner->overlay(name)) w->destroy(*o);
    scene.run(0.05, nullptr, 0.05f);
  }
  // Escape pressed and let go, as SDL hands it to the window.
  void escape() {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = SDLK_ESCAPE;
      SDL_PushEvent(&e);
      ASSERT_TRUE(window->pump(*w));
      w->step(1.0f / 60);
    }
  }
  bool shows(const std::string& path) const {
    auto* o = w->find(path);
    return o && o->active_in_hierarchy();
  }
  void click(const std::string& path) {
    auto* o = w->find(path);
    ASSERT_NE(o, nullptr) << path;
    o->get<engine::Button>()->click();
    w->step(1.0f / 60);
  }
};

TEST(BackSteps, EscapeGoesBackOneStepOnEveryScreen) {
  KeyedGame g;
  if (!g.has_keys()) GTEST_SKIP() << "SDL video could not start here";
  // The level panel asks; Escape again answers no.
  g.escape();
  EXPECT_TRUE(g.shows("Canvas/QuitDialog"));
  g.escape();
  EXPECT_FALSE(g.shows("Canvas/QuitDialog"));
  EXPECT_FALSE(g.quit);
  // The game-centre dialog closes as "Later" does.
  g.click("Canvas/LevelsPanel/GameCenter");
  ASSERT_TRUE(g.shows("Canvas/GameCenterDialog"));
  g.escape();
  EXPECT_FALSE(g.shows("Canvas/GameCenterDialog"));
  EXPECT_FALSE(g.shows("Canvas/QuitDialog")) << "one step a press";

  // In a level: pause, and resume.
  ASSERT_TRUE(drive::press_level_button(*g.w, 1));
  g.settle(0.6);
  ASSERT_FALSE(g.shows("Canvas/LevelsPanel"));
  g.escape();
  EXPECT_TRUE(g.shows("Canvas/PausePanel"));
  EXPECT_EQ(g.w->time().time_scale, 0);
  g.escape();
  EXPECT_FALSE(g.shows("Canvas/PausePanel"));
  EXPECT_EQ(g.w->time().time_scale, 1);

  // Settings over the pause dialog: Escape closes them and the pause dialog is back.
  g.escape();
  g.click("Canvas/PausePanel/Card/SettingsButton");
  EXPECT_TRUE(g.shows("Canvas/SettingsDialog"));
  EXPECT_FALSE(g.shows("Canvas/PausePanel/Card")) << "the settings take its card's place";
  g.escape();
  EXPECT_FALSE(g.shows("Canvas/SettingsDialog"));
  EXPECT_TRUE(g.shows("Canvas/PausePanel/Card"));
  g.escape();
  EXPECT_FALSE(g.shows("Canvas/PausePanel"));

  // The host's interstitial card closes, and the level below doesn't pause.
  const std::vector<engine::HostArg> none;
  g.host->inner->call_static("com.game.common.CorvexMainActivity", "showInsert", none);
  g.w->step(1.0f / 60);
  ASSERT_NE(g.host->inner->overlay("HostInterstitial"), nullptr);
  g.escape();
  EXPECT_EQ(g.host->inner->overlay("HostInterstitial"), nullptr);
  EXPECT_FALSE(g.shows("Canvas/PausePanel"));

  // The reward video closes early, as its close button does: no reward, and the game is told.
  g.click("Canvas/HUD/RewardVideo");
  ASSERT_NE(g.host->inner->overlay("HostVideo"), nullptr);
  g.escape();
  g.w->step(1.0f / 60);
  EXPECT_EQ(g.host->inner->overlay("HostVideo"), nullptr);
  EXPECT_TRUE(g.w->log().contains("==onVideoClose=="));
  EXPECT_FALSE(g.shows("Canvas/PausePanel"));
  EXPECT_FALSE(g.quit);
}

TEST(BackSteps, AConfirmedQuitAndTheQuitButtonLeaveThroughTheExitFlow) {
  for (const char* way : {"question", "button"}) {
    SCOPED_TRACE(way);
    KeyedGame g;
    if (!g.has_keys()) GTEST_SKIP() << "SDL video could not start here";
    ads::ADManager::_instance->insertTimeCount = 0;  // the interstitial's cooldown has run out
    g.host->calls.clear();
    if (std::string(way) == "question") {
      g.escape();
      g.click("Canvas/QuitDialog/Card/Yes");
    } else {
      g.click("Canvas/LevelsPanel/QuitButton");
    }
    EXPECT_EQ(g.host->calls, (std::vector<std::string>{"showInsert", "exitGame"}));
    EXPECT_TRUE(g.quit) << "the desktop host ends the program";
  }
}

TEST(BackSteps, OnlyADesktopBuildHasAQuitButton) {
  apptest::GameScene phone("phone");
  phone.options.levels_dir.clear();
  phone.committed_assets = true;
  auto& w = phone.build();
  phone.run(0.1);
  EXPECT_EQ(w.find("Canvas/LevelsPanel/QuitButton"), nullptr);
  EXPECT_NE(w.find("Canvas/LevelsPanel/SettingsButton"), nullptr);
}

}  // namespace
