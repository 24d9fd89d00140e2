/*
 * Drives the sound manager against a recording audio service, so its effects are read from
 * counters on the players it creates. Each test builds its own world, fills the manager's list
 * while adding it, and then checks the players in list order. The manager is also reached through
 * a shared instance, so the tests cover who holds it: the first manager keeps it, a scene load
 * leaves it in place, and the end of the world clears it.
 */
#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "engine/object.h"
#include "engine/testing/recording_audio.h"
#include "engine/world.h"

namespace {

struct Sounds {
  std::shared_ptr<engine::RecordingAudio> audio = std::make_shared<engine::RecordingAudio>();
  engine::World world{engine::Services{.audio = audio}};

  audio::SoundManager& make(std::vector<std::pair<std::string, float>> list) {
    // The list is filled inside the add callback because the tests expect one player per entry as
    // soon as this returns, with no world step in between.
    return world.create("Sounds").add<audio::SoundManager>([&](audio::SoundManager& m) {
      for (auto& [name, volume] : list) {
        audio::Sounds s;
        s.name = name;
        s.volume = volume;
        s.clip = audio->load_clip(name + ".wav");
        m.sounds.push_back(s);
      }
    });
  }
};

TEST(SoundManager, OnePlayerPerEntryFirstOfDuplicatesCaseSensitive) {
  Sounds t;
  auto& m = t.make({{"tap", 0.5f}, {"tap", 0.9f}, {"Tap", 1}, {"win", 0.7f}});
  ASSERT_EQ(audio::SoundManager::instance.get(), &m);
  ASSERT_EQ(t.audio->players.size(), 4u);
  EXPECT_FLOAT_EQ(t.audio->players[0]->volume, 0.5f);
  EXPECT_EQ(t.audio->players[0]->plays, 0);  // nothing plays on start
  m.Play("tap");
  m.Play("tap");
  m.Stopp("tap");
  m.Play("nothing");
  m.Stopp("nothing");
  m.Play("win");
  // Both plays of "tap" land on the first entry with that name, so player 0 counts 2 while its
  // duplicate and "Tap" stay at 0. The unknown name changes no counter.
  EXPECT_EQ(t.audio->players[0]->plays, 2);
  EXPECT_EQ(t.audio->players[0]->stops, 1);
  EXPECT_EQ(t.audio->players[1]->plays, 0);
  EXPECT_EQ(t.audio->players[2]->plays, 0);
  EXPECT_TRUE(t.audio->players[3]->playing());
}

TEST(SoundManager, SecondManagerRemovesItself) {
  Sounds t;
  auto& first = t.make({{"win", 1}});
  first.Play("win");
  auto& second_obj = t.world.create("Other");
  second_obj.add<audio::SoundManager>([&](audio::SoundManager& m) {
    audio::Sounds s;
    s.name = "win";
    m.sounds.push_back(s);
  });
  // The step gives the second manager's object time to be removed. Its own "win" entry must not
  // have produced a player, hence the count of 1 below.
  t.world.step(0.016f);
  EXPECT_EQ(audio::SoundManager::instance.get(), &first);
  EXPECT_EQ(t.world.find("Other"), nullptr);
  EXPECT_EQ(t.audio->players.size(), 1u);
  EXPECT_TRUE(t.audio->players[0]->playing());
}

TEST(SoundManager, NestedManagerStillOutlivesASceneLoad) {
  Sounds t;
  t.world.register_scene(0, "first", [](engine::World&) {});
  t.world.register_scene(1, "second", [](engine::World&) {});
  t.world.load_scene(0);
  engine::ObjectDesc d;
  // The parent goes away with the scene, so the manager can survive only if it no longer depends
  // on that parent.
  d.parent = &t.world.create("Holder");
  auto& m = t.world.create("Nested", d).add<audio::SoundManager>([&](audio::SoundManager& s) {
    audio::Sounds tap;
    tap.name = "tap";
    s.sounds.push_back(tap);
  });
  t.world.load_scene(1);
  t.world.step(0.016f);
  EXPECT_EQ(t.world.find("Holder"), nullptr);
  ASSERT_EQ(audio::SoundManager::instance.get(), &m);
  m.Play("tap");
  EXPECT_EQ(t.audio->players[0]->plays, 1);
}

TEST(SoundManager, FreshWorldSeesNoInstance) {
  { Sounds t; t.make({}); }
  EXPECT_FALSE(audio::SoundManager::instance);
}

}  // namespace
