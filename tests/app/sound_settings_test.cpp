// The settings dialog's sound choices: each is heard at once (every sound's player gets its
// authored volume times the player's share, squared; none with the sound off), is stored in the
// settings database, and is what the next run starts with.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"
#include "game_app_fixture.h"
#include "helps/sound_settings.h"
#include "platform/sqlite/open_settings.h"
#include "tests/platform/temp_folder.h"

namespace {

// A run of the game whose settings live in `data`'s database.
struct GameRun {
  apptest::GameScene scene{"sound"};
  engine::Log settings_log;
  engine::World* w = nullptr;

  explicit GameRun(const std::string& data) {
    scene.add_level("a.png", engine::Texture::solid("a", 3, 2, {0.8f, 0.2f, 0.2f, 1}));
    auto store = platform::open_settings(data, settings_log);
    scene.before_build = [store](engine::World& world) {
      world.screen().width = 1280;
      world.screen().height = 720;
      world.set_services({.settings = store});
    };
    w = &scene.build();
    scene.run(0.1);
  }
  void click(const std::string& path) {
    auto* o = w->find(path);
    ASSERT_NE(o, nullptr) << path;
    o->get<engine::Button>()->click();
    scene.run(1.0 / 60);
  }
  std::string text(const std::string& path) { return w->find(path)->get<engine::Text>()->text; }
  // The volumes the sounds' players were given: "tap" (authored 0.6), "win" (0.9).
  std::vector<float> volumes() const {
    std::vector<float> out;
    for (auto* p : scene.audio->players) out.push_back(p->volume);
    return out;
  }
  // A point of the volume bar at `share` of its width, in window pixels.
  engine::Vec2 on_bar(float share) {
    auto c = w->find("Canvas/SettingsDialog/Card/VolumeBar")->rect()->world_corners();
    return {c[0].x + (c[2].x - c[0].x) * share, (c[0].y + c[2].y) / 2};
  }
};

TEST(SoundSettings, TheDialogsChoicesAreHeardAtOnceAndSurviveARestart) {
  testing_support::TempFolder data;
  {
    GameRun run(data.path());
    ASSERT_EQ(run.volumes().size(), 2u);
    EXPECT_FLOAT_EQ(run.volumes()[0], 0.6f) << "a first run: full volume";
    run.click("Canvas/LevelsPanel/SettingsButton");
    ASSERT_TRUE(run.w->find("Canvas/SettingsDialog")->active_self());
    EXPECT_EQ(run.text("Canvas/SettingsDialog/Card/Percent"), "100%");
    for (int i = 0; i < 3; ++i) run.click("Canvas/SettingsDialog/Card/Quieter");
    EXPECT_EQ(run.text("Canvas/SettingsDialog/Card/Percent"), "70%");
    EXPECT_FLOAT_EQ(run.volumes()[0], 0.6f * 0.49f);
    EXPECT_FLOAT_EQ(run.volumes()[1], 0.9f * 0.49f);

    // A press on the bar and a drag along it, as the pointer does; stored when let go.
    auto& input = run.w->input();
    input.press(run.on_bar(0.8f));
    run.scene.run(1.0 / 60);
    input.move(run.on_bar(0.25f));
    run.scene.run(1.0 / 60);
    EXPECT_EQ(run.text("Canvas/SettingsDialog/Card/Percent"), "25%");
    EXPECT_EQ(run.scene.world->settings().get(helps::SoundSettings::kVolumeKey), 70) << "not while it drags";
    input.release();
    run.scene.run(1.0 / 60);
    EXPECT_EQ(run.scene.world->settings().get(helps::SoundSettings::kVolumeKey), 25);

    run.click("Canvas/SettingsDialog/Card/SoundSwitch");
    EXPECT_EQ(run.text("Canvas/SettingsDialog/Card/SoundSwitch/Label"), "Off");
    EXPECT_EQ(run.volumes(), (std::vector<float>{0, 0}));
    engine::ObjectRef dialog = run.w->find("Canvas/SettingsDialog");
    run.click("Canvas/SettingsDialog/Card/Done");
    EXPECT_FALSE(dialog->active_self());
  }
  GameRun next(data.path());
  EXPECT_EQ(next.volumes(), (std::vector<float>{0, 0})) << "still off";
  next.click("Canvas/LevelsPanel/SettingsButton");
  EXPECT_EQ(next.text("Canvas/SettingsDialog/Card/SoundSwitch/Label"), "Off");
  EXPECT_EQ(next.text("Canvas/SettingsDialog/Card/Percent"), "25%");
  next.click("Canvas/SettingsDialog/Card/SoundSwitch");
  EXPECT_FLOAT_EQ(next.volumes()[0], 0.6f * 0.0625f) << "on again, at the volume chosen";
}

// A press that starts off the bar and slides onto it moves nothing: the drag belongs to the bar.
TEST(SoundSettings, OnlyAPressOnTheBarSetsTheVolume) {
  testing_support::TempFolder data;
  GameRun run(data.path());
  run.click("Canvas/LevelsPanel/SettingsButton");
  auto& input = run.w->input();
  engine::Vec2 beside = run.on_bar(0.5f);
  beside.y += 200;
  input.press(beside);
  run.scene.run(1.0 / 60);
  input.move(run.on_bar(0.1f));
  run.scene.run(1.0 / 60);
  input.release();
  run.scene.run(1.0 / 60);
  EXPECT_EQ(run.text("Canvas/SettingsDialog/Card/Percent"), "100%");
}

}  // namespace
