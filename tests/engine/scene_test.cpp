// Scenes by build index: a load destroys everything not kept, a reload rebuilds, and a kept
// singleton survives while later copies destroy themselves at creation.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/world.h"
#include "tests/engine/hook_journal.h"

namespace enginetest {
namespace {

using engine::ObjectRef;
using engine::Ref;
using engine::World;

// The singleton pattern of the game's managers.
struct Manager : engine::ComponentOf<Manager> {
  // Being static, it is shared by all tests in the process, so the pattern relies on the reference
  // turning false once the manager it names is gone.
  static Ref<Manager> instance;
  int serial = 0;
  void on_create() override {
    if (instance && instance.get() != this) world().destroy(object());
    else instance = this;
  }
};
Ref<Manager> Manager::instance;

struct SceneTest : ::testing::Test {
  World w;
  int builds = 0;
  void SetUp() override {
    w.register_scene(0, "game", [this](World& world) {
      ++builds;
      auto& m = world.create("ADManager");
      // The serial records which build made the manager, so one that survives from the first load
      // still reads 1 after the second.
      m.add<Manager>([&](Manager& c) { c.serial = builds; });
      world.keep_across_scenes(m);
      world.create("level");
      world.create_template("cube");
    });
    w.register_scene(1, "other", [](World& world) { world.create("other-root"); });
  }
};

TEST_F(SceneTest, LoadDestroysEverythingNotKept) {
  w.load_scene(0);
  ObjectRef level = w.find("level");
  ObjectRef stray = w.create("stray");
  ObjectRef tmpl = w.create_template("spawner");
  ASSERT_TRUE(level);
  w.load_scene(1);
  EXPECT_EQ(w.active_scene(), 1);
  EXPECT_FALSE(level);
  EXPECT_FALSE(stray);
  EXPECT_FALSE(tmpl);
  EXPECT_NE(w.find("other-root"), nullptr);
  ASSERT_NE(w.find("ADManager"), nullptr);
  EXPECT_EQ(w.roots().size(), 2u);  // the kept manager and the new root
}

TEST_F(SceneTest, ReloadKeepsTheFirstSingleton) {
  w.load_scene(0);
  w.step(0.02f);
  Ref<Manager> first = Manager::instance;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->serial, 1);
  ObjectRef old_level = w.find("level");

  w.load_scene(0);  // between frames: at once
  EXPECT_EQ(builds, 2);
  EXPECT_FALSE(old_level);
  EXPECT_NE(w.find("level"), nullptr);
  w.step(0.02f);
  // The second build created another manager with serial 2, which destroyed its own object in
  // on_create. The serial of 1 below shows that the survivor is the first one and not its
  // replacement.
  EXPECT_EQ(Manager::instance, first);
  EXPECT_EQ(w.find_all<Manager>().size(), 1u);
  EXPECT_EQ(w.find("ADManager")->get<Manager>()->serial, 1);
}

// Loads a scene from its frame hook, once.
struct Loader : engine::ComponentOf<Loader> {
  int index = 0;
  bool done = false;
  void on_frame() override {
    if (done) return;
    // Set before the request, so a later frame does not ask for the load again.
    done = true;
    world().load_scene(index);
  }
};

TEST_F(SceneTest, LoadDuringAFrameHappensAfterItsSweep) {
  w.load_scene(1);
  ObjectRef other = w.find("other-root");
  w.create("loader").add<Loader>();
  w.step(0.02f);  // loader starts and asks for scene 0
  // The load asked for inside the hook is carried out before step returns, so a single step is
  // enough to find the old root gone and the new scene built.
  EXPECT_FALSE(other);
  EXPECT_EQ(w.active_scene(), 0);
  EXPECT_NE(w.find("level"), nullptr);
}

TEST_F(SceneTest, UnregisteredIndexIsLoggedAndIgnored) {
  w.load_scene(0);
  w.load_scene(9);
  EXPECT_TRUE(w.log().contains("no scene registered at build index 9"));
  EXPECT_EQ(w.active_scene(), 0);
  EXPECT_NE(w.find("level"), nullptr);
}

TEST_F(SceneTest, KeepingAChildMakesItARootFirst) {
  auto& parent = w.create("parent");
  auto& child = w.create("child", {.parent = &parent, .position = {1, 2, 3}});
  // Destroying a parent would take its children along, so the child is detached before it is kept.
  // Its world position survives the detaching, which the last check confirms with y = 2.
  w.keep_across_scenes(child);
  EXPECT_EQ(child.parent(), nullptr);
  EXPECT_TRUE(w.log().contains("not a root"));
  w.load_scene(1);
  EXPECT_NE(w.find("child"), nullptr);
  EXPECT_EQ(w.find("parent"), nullptr);
  EXPECT_FLOAT_EQ(child.position().y, 2);
}

}  // namespace
}  // namespace enginetest
