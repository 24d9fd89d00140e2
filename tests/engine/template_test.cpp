// Templates: kept out of the scene, copied with inner handles remapped and outer ones kept,
// placed under a parent or at a world position.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "tests/engine/hook_journal.h"

namespace enginetest {
namespace {

using engine::ObjectRef;
using engine::Quat;
using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
using engine::World;

// Checks that a template and its descendants stay out of lookups and hooks, and that instantiate
// turns them into live copies. Holder and Linker supply the data: a value to copy, and handles
// that point inside or outside the copied tree. The tests build a template, or in one case an
// ordinary object, instantiate it, then compare the copy's handles, placement and hook order with
// what the original held. Hook order is read from a Journal whose entries carry the label given to
// record.
struct Holder : engine::ComponentOf<Holder> {
  int value = 0;
};

// Handles of every kind a component may hold; on_create records what the copy sees.
struct Linker : engine::ComponentOf<Linker> {
  ObjectRef self_obj, child_obj, outside_obj;
  Ref<Holder> child_holder;
  std::vector<ObjectRef> list;
  int seen_at_create = -1;
  // Tells three cases apart: -1 means the hook never ran, -2 that it ran with an empty handle, and
  // another number is the value read through the handle.
  void on_create() override { seen_at_create = child_holder ? child_holder->value : -2; }
  void poke() {}
  std::span<const engine::Method> methods() const override {
    // Static because the returned span only points at the table, which must outlive the call.
    static const engine::Method table[] = {{"poke", &Linker::poke}};
    return table;
  }
};

void expect_near(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Templates, StayOutOfTheSceneAndGetNoHooks) {
  World w;
  Journal j;
  auto& t = w.create_template("cube");
  t.set_tag("box");
  // A child made under a template becomes part of it, with no separate create_template call.
  auto& part = w.create("part", {.parent = &t});
  record(t, j, "t");
  record(part, j, "part");
  EXPECT_TRUE(t.is_template());
  EXPECT_TRUE(part.is_template());
  EXPECT_FALSE(t.active_in_hierarchy());
  // The object's own flag stays on; being a template is what keeps it inactive in the hierarchy.
  EXPECT_TRUE(t.active_self());
  w.step(0.02f);
  EXPECT_TRUE(j.empty());
  EXPECT_EQ(w.find("cube"), nullptr);
  EXPECT_TRUE(w.find_all_with_tag("box").empty());
  EXPECT_TRUE(w.find_all<Recorder>().empty());
  EXPECT_TRUE(w.roots().empty());
}

TEST(Templates, CopyRemapsInnerHandlesAndKeepsOuterOnes) {
  World w;
  auto& outside = w.create("outside");
  auto& t = w.create_template("tmpl");
  auto& child = w.create("child", {.parent = &t});
  // The 7 is what the copied Linker must read in its on_create, which needs the copied child and
  // its Holder to exist and the handle to be remapped by then.
  child.add<Holder>([](Holder& h) { h.value = 7; });
  auto& link = t.add<Linker>([&](Linker& l) {
    l.self_obj = t;
    l.child_obj = child;
    l.outside_obj = outside;
    l.list = {ObjectRef(child), ObjectRef(outside), ObjectRef(t)};
  });
  link.child_holder = *child.get<Holder>();
  auto& button = t.add<engine::Button>();
  // The binding holds a component as its target, so it must be remapped like the other handles: a
  // copied button calls the copied Linker.
  button.bind(link, "poke");

  SceneObject& copy = w.instantiate(t);
  SceneObject* copy_child = copy.child(0);
  // Stops the test here if the copy has no child, since the pointer is dereferenced below.
  ASSERT_NE(copy_child, nullptr);
  EXPECT_FALSE(copy.is_template());
  EXPECT_TRUE(copy.active_in_hierarchy());
  auto* cl = copy.get<Linker>();
  ASSERT_NE(cl, nullptr);
  EXPECT_EQ(cl->self_obj.get(), &copy);
  EXPECT_EQ(cl->child_obj.get(), copy_child);
  EXPECT_EQ(cl->outside_obj.get(), &outside);
  EXPECT_EQ(cl->child_holder.get(), copy_child->get<Holder>());
  ASSERT_EQ(cl->list.size(), 3u);
  EXPECT_EQ(cl->list[0].get(), copy_child);
  EXPECT_EQ(cl->list[1].get(), &outside);
  EXPECT_EQ(cl->list[2].get(), &copy);
  ASSERT_EQ(copy.get<engine::Button>()->on_click.size(), 1u);
  EXPECT_EQ(copy.get<engine::Button>()->on_click[0].target.get(), cl);
  // The whole copy existed before its first hook ran.
  EXPECT_EQ(cl->seen_at_create, 7);
  // The template is untouched.
  EXPECT_EQ(link.self_obj.get(), &t);
  EXPECT_EQ(link.child_holder.get(), child.get<Holder>());
}

TEST(Templates, CopiesKeepRelativePlacementUnderAParent) {
  World w;
  auto& t = w.create_template("gem");
  t.set_local_position({1, 2, 3});
  auto& grid = w.create("grid", {.position = {10, 0, 0}});
  // With no position given, the template's local placement is reused under the new parent: 10 + 1
  // = 11 on x.
  auto& copy = w.instantiate(t, {.parent = &grid});
  EXPECT_EQ(copy.parent(), &grid);
  expect_near(copy.local_position(), {1, 2, 3});
  expect_near(copy.position(), {11, 2, 3});
}

TEST(Templates, CopyAtAWorldPositionAndRotation) {
  World w;
  auto& t = w.create_template("gem");
  t.set_local_position({1, 2, 3});
  auto& turned = w.create("turned", {.position = {5, 0, 0}, .rotation = Quat::axis_angle({0, 1, 0}, 90)});
  Quat r = Quat::axis_angle({1, 0, 0}, 30);
  // The given position and rotation are world values: they hold although the parent is shifted and
  // turned, and they replace the template's own (1, 2, 3).
  auto& copy = w.instantiate(t, {.parent = &turned, .position = Vec3{4, 0.7f, 9}, .rotation = r});
  expect_near(copy.position(), {4, 0.7f, 9});
  expect_near(copy.forward(), r.rotate({0, 0, 1}));
  auto& root_copy = w.instantiate(t, {.position = Vec3{-1, 0, 0}});
  expect_near(root_copy.position(), {-1, 0, 0});
  EXPECT_EQ(root_copy.parent(), nullptr);
}

TEST(Templates, CopiesMadeWhileASceneBuildsWaitForTheBuilder) {
  World w;
  Journal j;
  w.register_scene(0, "s", [&](World& world) {
    auto& t = world.create_template("t");
    record(t, j, "copy");
    // Both copies are made inside the builder, yet "built" comes first in the journal: their hooks
    // wait until the builder returns, then run copy by copy.
    world.instantiate(t);
    world.instantiate(t);
    j.push_back("built");
  });
  w.load_scene(0);
  EXPECT_THAT(j, ::testing::ElementsAre("built", "copy:create", "copy:enable", "copy:create", "copy:enable"));
}

TEST(Templates, CopyPlacedInsideItsOwnOriginalIsCopiedOnce) {
  World w;
  auto& a = w.create("a");
  auto& b = w.create("b", {.parent = &a});
  // The copy is attached inside the tree being copied. Its only child is the copy of "b", which
  // must be childless, or the copy would contain itself.
  auto& copy = w.instantiate(a, {.parent = &b});
  EXPECT_EQ(copy.parent(), &b);
  EXPECT_EQ(copy.child_count(), 1u);
  EXPECT_EQ(copy.child(0)->child_count(), 0u);
  EXPECT_EQ(b.child_count(), 1u);
}

TEST(Templates, CopiesOfCubesAreFoundByTagAndType) {
  World w;
  auto& t = w.create_template("cube");
  t.set_tag("box");
  t.add<engine::MeshRenderer>();
  for (int i = 0; i < 3; ++i) w.instantiate(t, {.position = Vec3{float(i), 0, 0}});
  EXPECT_EQ(w.find_all_with_tag("box").size(), 3u);
  // Three and not four: the template carries the same component and tag but is not counted.
  EXPECT_EQ(w.find_all<engine::MeshRenderer>().size(), 3u);
  EXPECT_EQ(w.components_of(typeid(engine::MeshRenderer)).size(), 3u);
}

}  // namespace
}  // namespace enginetest
