/*
 * Checks how the game manager keeps its progress in a key-value settings store, builds the level
 * buttons and reacts to the developer keys. Each test builds a fresh game, changes the stored
 * values or presses keys, then steps the world so that input and scene loads take effect. Results
 * are read back from the settings, the scene objects, the log or a count of scene builds.
 */
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "game_fixture.h"

namespace {

using namespace gametest;

// The first-run test also compares the store's size with this table, so a default added to the
// game needs a row here too.
const std::pair<const char*, int> kDefaults[] = {
    {"count", 1},    {"coin", 0},  {"level", 0}, {"playerCounter", 0}, {"firsttime", 0}, {"pourcentage", 0},
    {"activSkin", 0}, {"skin0", 1}, {"skin1", 0}, {"skin2", 0},         {"skin3", 0},     {"skin4", 0},
    {"skin5", 0},    {"skin6", 0}, {"skin7", 0}, {"skin8", 0}};

TEST(gamemanager, FirstRunWritesTheDefaultsOnce) {
  Game g;
  g.build({});
  for (auto [key, value] : kDefaults) {
    ASSERT_TRUE(g.settings->has(key)) << key;
    EXPECT_EQ(g.settings->get(key), value) << key;
  }
  EXPECT_EQ(g.settings->values().size(), std::size(kDefaults));
  // Keys are case-sensitive: "level" is stored by now, yet "Level" must be absent.
  for (const char* absent : {"skin9", "menu", "Level"}) EXPECT_FALSE(g.settings->has(absent)) << absent;
  // A skin or menu value that was never stored reads as 0.
  EXPECT_EQ(g.gm->getskin(9), 0);
  EXPECT_EQ(g.gm->getMenuActive(), 0);

  // The presence of "firsttime" marks an earlier run, whatever its value: 0 is also what the
  // defaults write. With it set, no default is added and the 42 coins survive.
  Game second;
  second.settings->set("firsttime", 0);
  second.settings->set("coin", 42);
  second.build({});
  EXPECT_EQ(second.settings->get("coin"), 42);
  EXPECT_EQ(second.settings->values().size(), 2u);
}

TEST(gamemanager, SkinKeysAndSetters) {
  Game g;
  g.build({});
  // The index goes into the key unchecked, so 12 and even -4 get entries of their own.
  g.gm->setskin(12, 3);
  g.gm->setskin(-4, 1);
  EXPECT_EQ(g.settings->get("skin12"), 3);
  EXPECT_EQ(g.settings->get("skin-4"), 1);
  g.gm->setLevel(7);
  EXPECT_EQ(g.gm->getLevel(), 7);
  g.gm->setMenuActive(2);
  EXPECT_EQ(g.settings->get("menu"), 2);
}

TEST(gamemanager, LevelButtonsAreCaptionedInCatalogueOrder) {
  Game g;
  auto p1 = picture({{A, B}}), p2 = picture({{B}}), p3 = picture({{C, C}});
  g.build({p1, p2, p3});
  g.step();
  ASSERT_EQ(g.levels->child_count(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    auto* b = g.levels->child(i);
    EXPECT_EQ(b->child(1)->get<engine::Text>()->text, "关卡 " + std::to_string(i + 1));
    EXPECT_EQ(b->child(0)->get<game::btnlvl>()->pixelimg, g.gm->ourtxt[i]);
    EXPECT_EQ(b->child(0)->get<engine::Image>()->sprite, g.gm->oursprites[i]);
  }
}

TEST(gamemanager, ResetKeepsPlayerCounterUntilTheReloadedSceneStarts) {
  Game g;
  int builds = 0;
  int counter_at_reload = -1;
  // The first load only counts, because the test builds the game itself below. The reload reads
  // the counter before building, since that build clears it.
  g.world.register_scene(0, "game", [&](engine::World&) {
    if (++builds == 1) return;
    counter_at_reload = g.settings->get("playerCounter");
    g.build({}, true);
  });
  g.world.load_scene(0);
  g.build({}, true);
  g.step();
  g.settings->set("playerCounter", 5);
  g.settings->set("coin", 9);
  g.settings->set("menu", 3);
  g.world.input().press_key('a');
  g.step();
  g.world.input().release_key('a');
  g.step();
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(counter_at_reload, 5);  // the reset leaves it; the new scene's first run clears it
  EXPECT_EQ(g.settings->get("playerCounter"), 0);
  EXPECT_EQ(g.settings->get("coin"), 0);
  // "menu" is not among the defaults, so the reset leaves it at 3.
  EXPECT_EQ(g.settings->get("menu"), 3);
  EXPECT_TRUE(g.settings->has("firsttime"));
}

TEST(gamemanager, ShortcutsWorkOnlyWithDevKeys) {
  for (bool dev : {false, true}) {
    Game g;
    g.build({}, dev);
    // With five contents, going from level 4 to 5 does not reload the scene, so the second press
    // acts on the same game and gives 6.
    for (int i = 0; i < 5; ++i) g.gm->LevelsContenu.push_back(&node(g.world, "content"));
    g.settings->set("level", 4);
    g.settings->set("coin", 7);
    g.step();
    g.world.input().press_key('n');
    g.step();
    // Releasing the key and stepping makes the next press a new one.
    g.world.input().release_key('n');
    g.step();
    EXPECT_EQ(g.settings->get("level"), dev ? 5 : 4) << dev;
    g.world.input().press_key('n');
    g.step();
    g.world.input().release_key('n');
    EXPECT_EQ(g.settings->get("level"), dev ? 6 : 4) << dev;
    g.world.input().press_key('a');
    g.step();
    EXPECT_EQ(g.settings->get("coin"), dev ? 0 : 7) << dev;
  }
}

// The N key reloads the scene only while the new stored level is below the number of level
// contents; the level goes up either way, and stops at the largest count instead of wrapping.
TEST(gamemanager, NextLevelKeyReloadsOnlyBelowTheContentCount) {
  struct Case {
    int32_t stored;
    int32_t after;
    bool reloads;
  } cases[] = {{2, 3, true}, {3, 4, true}, {4, 5, false}, {-3, -2, true}, {INT32_MAX, INT32_MAX, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Game g;
    int builds = 0;
    g.world.register_scene(0, "game", [&](engine::World& w) {
      ++builds;
      g.build({}, true);
      // Every build refills the five contents, so 3 to 4 reloads while 4 to 5 does not.
      for (int i = 0; i < 5; ++i) g.gm->LevelsContenu.push_back(&node(w, "content"));
    });
    g.world.load_scene(0);
    // Set after the load, whose first run would write level 0 over it. The reload finds
    // "firsttime" stored and keeps the level.
    g.settings->set("level", c.stored);
    g.step();
    g.world.input().press_key('n');
    g.step();
    g.world.input().release_key('n');
    g.step();
    EXPECT_EQ(g.settings->get("level"), c.after);
    EXPECT_EQ(builds, c.reloads ? 2 : 1);
  }
}

TEST(gamemanager, InstantiateLevelActivatesTheStoredEntryAndLogs) {
  Game g;
  g.build({});
  for (int i = 0; i < 3; ++i) {
    auto& c = node(g.world, "content" + std::to_string(i));
    // Contents start inactive, so an active one can only come from the call under test.
    c.set_active(false);
    g.gm->LevelsContenu.push_back(&c);
  }
  g.settings->set("level", 2);
  g.gm->instantiateLevel();
  EXPECT_TRUE(g.gm->LevelsContenu[2]->active_self());
  EXPECT_FALSE(g.gm->LevelsContenu[0]->active_self());
  auto& lines = g.world.log().lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "3");
  EXPECT_EQ(lines.back(), "2");
  // An index beyond the three contents must be tolerated, and the level is still logged last.
  g.settings->set("level", 9);
  g.gm->instantiateLevel();
  EXPECT_EQ(g.world.log().lines().back(), "9");
}

}  // namespace
