// Lifetimes across the end-of-frame sweep: routine frames go while their component is still
// whole; a child moved out of a dying subtree before the sweep lives on fully; tag lists handed
// out stay valid however the scene changes afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "engine/world_internals.h"
#include "tests/engine/hook_journal.h"

namespace enginetest {
namespace {

using engine::ObjectRef;
using engine::Ref;
using engine::SceneObject;
using engine::World;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// A routine whose frame holds a local that, when the frame goes, reports and writes to the
// component that owns the routine (so a frame outliving its component writes to freed memory).
struct Guarded : engine::ComponentOf<Guarded, Recorder> {
  int guard_writes = 0;
  struct Guard {
    Guarded* owner;
    Ref<Guarded> handle;
    ~Guard() {
      bool whole = handle.get() == owner;
      owner->note(whole ? "guard gone, owner whole" : "guard gone, owner freed");
      ++owner->guard_writes;
    }
  };
  engine::Routine hold_guard() {
    Guard guard{this, this};
    for (;;) co_await engine::next_frame();
  }
  void on_start() override {
    Recorder::on_start();
    start(hold_guard());
  }
};

Guarded& guarded(SceneObject& obj, Journal& journal, std::string label) {
  return obj.add<Guarded>([&](Guarded& g) {
    g.journal = &journal;
    g.label = std::move(label);
    g.quiet_frames = true;
  });
}

TEST(RoutineFrames, GoInsideTheSweepBeforeTheirComponentIsFreed) {
  World w;
  Journal j;
  auto& obj = w.create("holder");
  guarded(obj, j, "g");
  w.step(0.02f);
  w.step(0.02f);
  j.clear();
  w.destroy(obj);
  w.step(0.02f);
  EXPECT_THAT(j, ElementsAre("g:guard gone, owner whole", "g:disable", "g:destroy"));
  w.step(0.02f);
  EXPECT_EQ(j.size(), 3u);
}

TEST(RoutineFrames, GoWithTheSceneThatOwnsThemAcrossSceneLoads) {
  Journal j;  // outlives the world, whose end destroys the last guard
  World w;
  int builds = 0;
  w.register_scene(0, "game", [&](World& world) { guarded(world.create("holder"), j, "g" + std::to_string(++builds)); });
  w.load_scene(0);
  w.step(0.02f);
  w.load_scene(0);
  w.step(0.02f);
  w.load_scene(0);
  w.step(0.02f);
  w.step(0.02f);
  EXPECT_THAT(j, Contains("g1:guard gone, owner whole"));
  EXPECT_THAT(j, Contains("g2:guard gone, owner whole"));
  EXPECT_THAT(j, Not(Contains(::testing::HasSubstr("owner freed"))));
}

// On destroy, hides and destroys another object: its routine ends by deactivation after this
// frame's routine phase, and its component goes in this same sweep.
struct HidesAndDestroys : engine::ComponentOf<HidesAndDestroys> {
  ObjectRef other;
  void on_destroy() override {
    if (!other) return;
    other->set_active(false);
    world().destroy(*other);
  }
};

TEST(RoutineFrames, AnEndedRoutineOfAComponentFreedInTheSameSweepGoesWithIt) {
  World w;
  Journal j;
  auto& holder = w.create("holder");
  guarded(holder, j, "g");
  w.create("trigger").add<HidesAndDestroys>([&](HidesAndDestroys& h) { h.other = holder; });
  w.step(0.02f);
  w.step(0.02f);
  j.clear();
  w.destroy(*w.find("trigger"));
  w.step(0.02f);
  w.step(0.02f);
  EXPECT_THAT(j, ElementsAre("g:disable", "g:guard gone, owner whole", "g:destroy"));
}

TEST(RoutineFrames, GoBeforeTheirComponentWhenTheWorldEnds) {
  Journal j;
  {
    World w;
    guarded(w.create("holder"), j, "g");
    w.step(0.02f);
  }
  // Handles read empty once the world ends; the write to the owner is what must be safe.
  EXPECT_THAT(j, Contains(::testing::StartsWith("g:guard gone")));
}

// --- a child moved out of a dying subtree before the sweep

struct Family : ::testing::Test {
  World w;
  Journal j;
  SceneObject& parent = w.create("parent");
  SceneObject& child = w.create("child", {.parent = &parent, .tag = "box"});
  SceneObject& grandchild = w.create("grandchild", {.parent = &child});
  SceneObject& safe = w.create("safe");
  Recorder& kept = record(child, j, "c", true);
  void SetUp() override {
    record(parent, j, "p", true);
    record(grandchild, j, "gc", true);
    w.step(0.02f);
    j.clear();
  }
  // Alive in every way a component or a lookup can tell.
  void expect_alive(SceneObject& obj, const std::string& tagged_name) {
    EXPECT_FALSE(obj.destroy_pending());
    EXPECT_TRUE(ObjectRef(obj));
    EXPECT_EQ(w.find(obj.name()), &obj);
    if (!tagged_name.empty()) {
      EXPECT_EQ(w.find_with_tag("box"), w.find(tagged_name));
    }
  }
};

TEST_F(Family, AChildMovedToALiveParentBeforeTheSweepLivesFully) {
  ObjectRef handle = child;
  Ref<Recorder> comp = kept;
  w.destroy(parent);
  EXPECT_TRUE(child.destroy_pending());
  child.set_parent(&safe);
  int frames = kept.frames;
  w.step(0.02f);
  EXPECT_THAT(j, ElementsAre("p:disable", "p:destroy"));
  expect_alive(child, "child");
  expect_alive(grandchild, "");
  EXPECT_EQ(handle.get(), &child);
  EXPECT_EQ(comp.get(), &kept);
  EXPECT_EQ(kept.frames, frames + 1);  // its frame hook ran this frame
  EXPECT_EQ(w.find("safe/child/grandchild"), &grandchild);

  // And it can still die, once, with every hook.
  j.clear();
  w.destroy(safe);
  w.step(0.02f);
  EXPECT_THAT(j, ElementsAre("c:disable", "c:destroy", "gc:disable", "gc:destroy"));
  EXPECT_FALSE(handle);
}

// On destroy, rescues the named child of its object to the scene root.
struct Rescuer : engine::ComponentOf<Rescuer> {
  std::string rescue;
  void on_destroy() override {
    if (auto* c = object().find(rescue)) c->set_parent(nullptr);
  }
};

TEST_F(Family, AChildMovedOutByItsParentsDestroyHookLivesFully) {
  parent.add<Rescuer>([](Rescuer& r) { r.rescue = "child"; });
  w.destroy(parent);
  w.step(0.02f);
  EXPECT_THAT(j, ElementsAre("p:disable", "p:destroy"));
  expect_alive(child, "child");
  expect_alive(grandchild, "");
  EXPECT_THAT(w.roots(), Contains(&child));
  int frames = kept.frames;
  w.step(0.02f);
  EXPECT_EQ(kept.frames, frames + 1);
}

TEST_F(Family, AnObjectDestroyedItselfDiesWhereverItIsMoved) {
  w.destroy(child);
  w.destroy(parent);
  child.set_parent(&safe);
  w.step(0.02f);
  EXPECT_THAT(j, ElementsAre("c:disable", "c:destroy", "gc:disable", "gc:destroy", "p:disable", "p:destroy"));
  EXPECT_EQ(w.find("child"), nullptr);
  EXPECT_EQ(safe.child_count(), 0u);

  // Destroyed while already going with its parent: the same.
  auto& a = w.create("a");
  auto& b = w.create("b", {.parent = &a});
  j.clear();
  record(b, j, "b", true);
  w.destroy(a);
  w.destroy(b);
  b.set_parent(&safe);
  w.step(0.02f);
  EXPECT_THAT(j, ElementsAre("b:create", "b:enable", "b:disable", "b:destroy"));
  EXPECT_EQ(safe.child_count(), 0u);
}

TEST_F(Family, AnObjectMovedUnderADyingParentDiesWithIt) {
  record(safe, j, "s", true);
  w.destroy(parent);
  safe.set_parent(&grandchild);
  EXPECT_TRUE(safe.destroy_pending());
  w.step(0.02f);
  EXPECT_THAT(j, Contains("s:destroy"));
  EXPECT_EQ(w.find("safe"), nullptr);
  EXPECT_TRUE(w.roots().empty());
}

TEST_F(Family, HooksMissedWhileMarkedAreCaughtUpWhenMovedOut) {
  w.destroy(parent);
  child.set_active(false);  // marked: its on_disable would have come from the sweep
  child.set_parent(&safe);
  EXPECT_THAT(j, ElementsAre("c:disable", "gc:disable"));
  j.clear();
  child.set_active(true);
  EXPECT_THAT(j, ElementsAre("c:enable", "gc:enable"));
  j.clear();
  w.step(0.02f);
  EXPECT_THAT(j, ElementsAre("p:disable", "p:destroy"));
}

// Counts on_start, delayed calls and routine steps.
struct Busy : engine::ComponentOf<Busy> {
  int starts = 0, calls = 0, steps = 0;
  void on_start() override { ++starts; }
  void ping() { ++calls; }
  std::span<const engine::Method> methods() const override {
    static const engine::Method table[] = {{"ping", &Busy::ping}};
    return table;
  }
  engine::Routine tick() {
    for (;;) {
      ++steps;
      co_await engine::next_frame();
    }
  }
};

TEST_F(Family, AChildRescuedInTheSweepKeepsItsStartDelayedCallsAndRoutines) {
  auto& busy = child.add<Busy>();
  busy.start(busy.tick());
  busy.invoke("ping", 0);
  w.tweens().local_y_to(child, 1, 0.04f);
  parent.add<Rescuer>([](Rescuer& r) { r.rescue = "child"; });
  w.destroy(parent);
  w.step(0.02f);  // marked all through this frame: nothing of it runs, nothing is dropped
  EXPECT_EQ(busy.starts, 0);
  EXPECT_EQ(busy.calls, 0);
  EXPECT_EQ(busy.steps, 1);
  EXPECT_EQ(child.local_position().y, 0);
  w.step(0.02f);
  EXPECT_EQ(busy.starts, 1);
  EXPECT_EQ(busy.calls, 1);
  EXPECT_EQ(busy.steps, 2);
  EXPECT_GT(child.local_position().y, 0);
  w.step(0.02f);
  EXPECT_EQ(child.local_position().y, 1);
}

// On destroy, moves `target` to the scene root.
struct LateRescue : engine::ComponentOf<LateRescue> {
  ObjectRef target;
  void on_destroy() override {
    if (target) target->set_parent(nullptr);
  }
};

TEST(Sweep, AChildWhoseHooksRanCannotBeMovedOut) {
  World w;
  auto& parent = w.create("parent");
  auto& child = w.create("child", {.parent = &parent});
  ObjectRef child_ref = child;
  // Destroyed after the parent, so its hook runs after the child's.
  auto& late = w.create("late");
  late.add<LateRescue>([&](LateRescue& r) { r.target = child; });
  w.destroy(parent);
  w.destroy(late);
  w.step(0.02f);
  EXPECT_FALSE(child_ref);
  EXPECT_TRUE(w.roots().empty());
  EXPECT_TRUE(w.log().contains("set_parent: 'child' is being destroyed; not moved"));
}

// Runs a frame from inside a routine: a frame inside a frame would sweep under running code.
struct Nested : engine::ComponentOf<Nested> {
  engine::Routine run_a_frame() {
    world().step(0.02f);
    co_return;
  }
};

TEST(Sweep, AFrameCannotBeRunFromInsideGameCode) {
  World w;
  auto& nested = w.create("n").add<Nested>();
  nested.start(nested.run_a_frame());
  EXPECT_EQ(w.time().frame, 0);
  EXPECT_TRUE(w.log().contains("step: called from a hook or routine; ignored"));
}

// --- tag lists stay valid

TEST(TagLists, StayValidAndUnchangedWhileTheSceneChangesUnderThem) {
  World w;
  for (int i = 0; i < 8; ++i) w.create("c" + std::to_string(i), {.tag = "box"});
  std::vector<std::string> seen;
  for (const ObjectRef& ref : w.find_all_with_tag("box")) {
    seen.push_back(ref->name());
    // Each step changes the set and asks again, which rebuilds the cached list.
    ref->set_active(false);
    w.create("extra" + std::to_string(seen.size()), {.tag = "box"});
    EXPECT_EQ(w.find_all_with_tag("box").size(), 8u);
  }
  EXPECT_THAT(seen, ElementsAre("c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7"));

  auto kept = w.find_all_with_tag("box");
  for (const ObjectRef& ref : w.find_all_with_tag("box")) w.destroy(ref);
  w.step(0.02f);
  EXPECT_THAT(w.find_all_with_tag("box"), IsEmpty());
  ASSERT_EQ(kept.size(), 8u);
  for (const ObjectRef& ref : kept) EXPECT_FALSE(ref);  // handles to the destroyed: empty
}

// --- the sweep's own check that every part let go

#ifndef NDEBUG
// A part that keeps pointing at what it was given, whatever dies.
struct Forgetful final : engine::WorldPart {
  using WorldPart::WorldPart;
  const SceneObject* kept = nullptr;
  void let_go(const engine::Dying&) override {}
  void each_held(const std::function<void(const SceneObject&)>& held) const override {
    if (kept) held(*kept);
  }
  const char* name() const override { return "forgetful part"; }
};

TEST(SweepDeathTest, APartStillPointingAtADyingObjectStopsTheProgramBeforeItIsFreed) {
  EXPECT_DEATH(
      {
        World w;
        Forgetful part(w.internals().parts);
        auto& obj = w.create("x");
        part.kept = &obj;
        w.destroy(obj);
        w.step(0.02f);
      },
      "forgetful part still points at the dying object 'x'");
}
#endif

}  // namespace
}  // namespace enginetest
