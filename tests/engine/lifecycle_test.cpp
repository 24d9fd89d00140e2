// Hook order across frames: create/enable, start before the first frame, disable/enable through
// a parent, destruction at the end of the frame, hooks held back while a scene builds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/world.h"
#include "tests/engine/hook_journal.h"

namespace enginetest {
namespace {

using engine::World;
using ::testing::ElementsAre;

// On its first frame, creates an object with a Recorder labelled "late".
struct Spawner : engine::ComponentOf<Spawner> {
  Journal* journal = nullptr;
  bool done = false;
  // Spawning from inside a frame hook puts the new object in the middle of a running step.
  // `journal` is dereferenced unchecked, so it must be set before the first step.
  void on_frame() override {
    // Without this guard each later frame would add another "late" object and its hooks would
    // repeat in the journal.
    if (done) return;
    done = true;
    record(world().create("late"), *journal, "late");
  }
};

TEST(Lifecycle, CreateEnableAtAddThenStartBeforeFirstFrame) {
  World w;
  Journal j;
  record(w.create("a"), j, "a");
  EXPECT_THAT(j, ElementsAre("a:create", "a:enable"));
  w.step(0.02f);
  // The second step shows that start runs once while frame repeats.
  w.step(0.02f);
  EXPECT_THAT(j, ElementsAre("a:create", "a:enable", "a:start", "a:frame", "a:frame"));
}

TEST(Lifecycle, ComponentAddedDuringAFrameStartsNextFrame) {
  World w;
  Journal j;
  w.create("spawner").add<Spawner>([&](Spawner& s) { s.journal = &j; });
  // The spawner's frame hook runs in this step, so "late" gets create and enable immediately, but
  // its start and first frame wait for the next step.
  w.step(0.02f);
  EXPECT_THAT(j, ElementsAre("late:create", "late:enable"));
  w.step(0.02f);
  EXPECT_THAT(j, ElementsAre("late:create", "late:enable", "late:start", "late:frame"));
}

TEST(Lifecycle, HidingAParentDisablesTheSubtree) {
  World w;
  Journal j;
  auto& parent = w.create("p");
  auto& child = w.create("c", {.parent = &parent});
  // Inactive from the start, so the recorder added to it below journals nothing, not even create.
  auto& hidden = w.create("h", {.parent = &parent, .active = false});
  record(parent, j, "p");
  record(child, j, "c");
  record(hidden, j, "h");
  EXPECT_THAT(j, ElementsAre("p:create", "p:enable", "c:create", "c:enable"));
  j.clear();

  parent.set_active(false);
  EXPECT_THAT(j, ElementsAre("p:disable", "c:disable"));
  // Hiding the parent leaves the child's own flag set, which is why the child comes back with the
  // parent.
  EXPECT_TRUE(child.active_self());
  EXPECT_FALSE(child.active_in_hierarchy());
  j.clear();

  parent.set_active(true);
  hidden.set_active(true);  // first time active: created now
  EXPECT_THAT(j, ElementsAre("p:enable", "c:enable", "h:create", "h:enable"));
  EXPECT_TRUE(hidden.active_in_hierarchy());
}

TEST(Lifecycle, HiddenObjectsGetNoFrames) {
  World w;
  Journal j;
  auto& a = w.create("a");
  // Quiet keeps frame entries out of the journal, so it lists only the transitions; frames are
  // still counted in `r.frames`.
  auto& r = record(a, j, "a", true);
  w.step(0.02f);
  a.set_active(false);
  w.step(0.02f);
  r.set_enabled(true);  // already enabled: nothing
  a.set_active(true);
  // Disabled again before the next step, so that step runs no frame. Of the four steps only the
  // first and last count, giving 2.
  r.set_enabled(false);
  w.step(0.02f);
  r.set_enabled(true);
  w.step(0.02f);
  EXPECT_EQ(r.frames, 2);
  // There is a single start: enabling again after a disable does not repeat it.
  EXPECT_THAT(j, ElementsAre("a:create", "a:enable", "a:start", "a:disable", "a:enable", "a:disable",
                             "a:enable"));
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  World w;
  Journal j;
  auto& parent = w.create("p");
  auto& child = w.create("c", {.parent = &parent});
  record(parent, j, "p", true);
  auto& rc = record(child, j, "c", true);
  engine::ObjectRef pref = parent, cref = child;
  engine::Ref<Recorder> comp = rc;
  w.step(0.02f);
  // Drops the create, enable and start entries so that only the teardown order is compared.
  j.clear();

  w.destroy(parent);
  w.destroy(parent);  // harmless twice
  EXPECT_TRUE(pref);  // still there until the sweep
  EXPECT_TRUE(parent.destroy_pending());
  EXPECT_TRUE(child.destroy_pending());
  // Lookup by name already skips an object that is marked, although handles to it still resolve.
  EXPECT_EQ(w.find("p"), nullptr);
  w.step(0.02f);
  // The parent gets both of its hooks before the child gets any.
  EXPECT_THAT(j, ElementsAre("p:disable", "p:destroy", "c:disable", "c:destroy"));
  EXPECT_FALSE(pref);
  EXPECT_FALSE(cref);
  EXPECT_FALSE(comp);
  EXPECT_TRUE(w.roots().empty());
  w.destroy(pref);  // gone: harmless
  w.step(0.02f);
}

TEST(Lifecycle, NeverCreatedComponentsGetNoDestroyHooks) {
  World w;
  Journal j;
  auto& hidden = w.create("h", {.active = false});
  record(hidden, j, "h");
  w.destroy(hidden);
  w.step(0.02f);
  EXPECT_TRUE(j.empty());
}

TEST(Lifecycle, HooksAreHeldBackWhileASceneBuilds) {
  World w;
  Journal j;
  w.register_scene(0, "main", [&](World& world) {
    auto& a = world.create("a");
    auto& ra = record(a, j, "a");
    // The off and on pair leaves no trace: the journal has one a:enable and no a:disable.
    ra.set_enabled(false);
    ra.set_enabled(true);  // still held back
    record(world.create("b", {.parent = &a}), j, "b");
    // This entry coming first in the journal proves that the hooks wait until the builder has
    // returned.
    j.push_back("built");
  });
  w.load_scene(0);
  EXPECT_THAT(j, ElementsAre("built", "a:create", "a:enable", "b:create", "b:enable"));
  w.step(0.02f);
  // Both starts come before either frame, so a start hook here never follows another object's
  // first frame.
  EXPECT_THAT(j, ElementsAre("built", "a:create", "a:enable", "b:create", "b:enable", "a:start",
                             "b:start", "a:frame", "b:frame"));
}

// A destroy from on_create stops the remaining hooks of that object.
struct SelfDestroyer : engine::ComponentOf<SelfDestroyer> {
  void on_create() override { world().destroy(object()); }
};

TEST(Lifecycle, ObjectDestroyedAtCreationGetsNoFurtherHooks) {
  World w;
  Journal j;
  auto& obj = w.create("x");
  obj.add<SelfDestroyer>();
  // The object is already marked when the recorder is added, so not even its create hook runs.
  record(obj, j, "x");
  w.step(0.02f);
  EXPECT_TRUE(j.empty());
}

// on_frame declared private: still called (the override check must not miss it).
class PrivateFrame : public engine::ComponentOf<PrivateFrame> {
 public:
  int frames = 0;

 private:
  void on_frame() override { ++frames; }
};

struct NoFrame : engine::ComponentOf<NoFrame> {};

TEST(Lifecycle, OverriddenFrameHooksAreFoundEvenWhenPrivate) {
  World w;
  auto& p = w.create("p").add<PrivateFrame>();
  EXPECT_EQ(p.frame_hooks(), engine::Component::kFrameHook);
  EXPECT_EQ(w.create("n").add<NoFrame>().frame_hooks(), 0u);
  // The result is a bit mask with one flag per overridden hook, and Recorder overrides both.
  EXPECT_EQ(w.create("r").add<Recorder>().frame_hooks(),
            engine::Component::kFrameHook | engine::Component::kPhysicsHook);
  w.step(0.02f);
  w.step(0.02f);
  EXPECT_EQ(p.frames, 2);
}

TEST(Lifecycle, PhysicsStepsAccumulateGameTime) {
  World w;
  Journal j;
  auto& r = record(w.create("a"), j, "a", true);
  w.step(0.05f);  // 2 steps, 0.01 carried
  EXPECT_EQ(r.physics_steps, 2);
  w.step(0.01f);  // 0.02: one more
  EXPECT_EQ(r.physics_steps, 3);
  // With game time stopped, even a long step adds nothing towards the next physics step.
  w.time().time_scale = 0;
  w.step(0.5f);
  EXPECT_EQ(r.physics_steps, 3);
}

}  // namespace
}  // namespace enginetest
