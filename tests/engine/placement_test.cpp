// Object placement: local values relative to the parent, world values through it, and
// re-parenting that keeps the world placement.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/world.h"

namespace enginetest {
namespace {

using engine::Quat;
using engine::Vec3;
using engine::World;

void expect_near(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Placement, WorldValuesGoThroughTheParent) {
  World w;
  auto& pen = w.create("pen", {.position = {0, 1, 10}, .rotation = Quat::axis_angle({0, 1, 0}, 90)});
  pen.set_local_scale({2, 2, 2});
  auto& cam = w.create("cam", {.parent = &pen, .position = {0, 0, 1}});
  expect_near(cam.position(), {2, 1, 10});  // +z turned to +x, doubled
  cam.set_position({0, 5, 10});
  expect_near(cam.local_position(), {0, 2, 0});
  expect_near(cam.position(), {0, 5, 10});
  pen.set_position({1, 1, 1});  // the child's cached matrix follows
  expect_near(cam.position(), {1, 5, 1});
  Quat down = Quat::axis_angle({1, 0, 0}, 90);
  cam.set_rotation(down);
  expect_near(cam.forward(), down.rotate({0, 0, 1}));
  expect_near(cam.lossy_scale(), {2, 2, 2});
}

TEST(Placement, ReparentingKeepsTheWorldPlacementByDefault) {
  World w;
  auto& a = w.create("a", {.position = {5, 0, 0}});
  auto& b = w.create("b", {.position = {0, 0, 3}, .rotation = Quat::axis_angle({0, 0, 1}, 45)});
  auto& x = w.create("x", {.parent = &a, .position = {1, 1, 1}});
  x.set_parent(&b);
  expect_near(x.position(), {6, 1, 1});
  EXPECT_EQ(x.parent(), &b);
  EXPECT_EQ(a.child_count(), 0u);
  EXPECT_EQ(x.sibling_index(), 0u);
  Vec3 local = x.local_position();
  x.set_parent(&a, false);  // keeps the local values instead
  expect_near(x.local_position(), local);
  expect_near(x.position(), a.position() + local);
  x.set_parent(nullptr);
  EXPECT_EQ(w.roots().size(), 3u);
  a.set_parent(&x);
  EXPECT_EQ(a.parent(), &x);
  x.set_parent(&a);  // a cycle: refused with a log line
  EXPECT_EQ(x.parent(), nullptr);
  EXPECT_TRUE(w.log().contains("not moved"));
}

TEST(Placement, ReparentingUnderAHiddenObjectDisablesIt) {
  World w;
  auto& hidden = w.create("hidden", {.active = false});
  auto& x = w.create("x");
  x.set_parent(&hidden);
  EXPECT_FALSE(x.active_in_hierarchy());
  x.set_parent(nullptr);
  EXPECT_TRUE(x.active_in_hierarchy());
}

// What a renderer or the UI keeps between frames is checked against these two counters.
TEST(Placement, VersionsTellWhatChanged) {
  World w;
  auto& root = w.create("root");
  auto& a = w.create("a", {.parent = &root});
  auto& b = w.create("b", {.parent = &root});
  auto& leaf = w.create("leaf", {.parent = &a});
  auto versions = [&] {
    return std::vector<uint64_t>{root.placement_version(), a.placement_version(), b.placement_version(),
                                 leaf.placement_version()};
  };
  auto before = versions();
  uint64_t structure = w.structure_version();
  // A move changes the version of what moved and of everything above it, not of its siblings.
  leaf.set_local_position({1, 0, 0});
  auto after = versions();
  EXPECT_NE(after[0], before[0]);
  EXPECT_NE(after[1], before[1]);
  EXPECT_EQ(after[2], before[2]);
  EXPECT_NE(after[3], before[3]);
  for (auto move : std::vector<std::function<void()>>{[&] { leaf.set_position({0, 2, 0}); },
                                                       [&] { leaf.set_local_rotation(Quat::axis_angle({0, 1, 0}, 5)); },
                                                       [&] { leaf.set_rotation(Quat{}); },
                                                       [&] { leaf.set_local_scale({2, 2, 2}); }}) {
    uint64_t v = root.placement_version();
    move();
    EXPECT_NE(root.placement_version(), v);
  }
  EXPECT_EQ(w.structure_version(), structure) << "moving is not a change of structure";

  // Creating, re-parenting, hiding, adding or disabling a component and freeing are.
  std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"create", [&] { w.create("c", {.parent = &b}); }},
      {"re-parent", [&] { leaf.set_parent(&b); }},
      {"hide", [&] { a.set_active(false); }},
      {"add", [&] { b.add<engine::Camera>(); }},
      {"disable", [&] { b.get<engine::Camera>()->set_enabled(false); }},
      {"free", [&] {
         w.destroy(leaf);
         w.step(0.02f);
       }},
  };
  for (auto& [name, change] : changes) {
    uint64_t v = w.structure_version();
    change();
    EXPECT_NE(w.structure_version(), v) << name;
  }
}

TEST(Placement, BadLayerIsClampedWithALogLine) {
  World w;
  auto& x = w.create("x");
  x.set_layer(40);
  EXPECT_EQ(x.layer(), 31);
  x.set_layer(-2);
  EXPECT_EQ(x.layer(), 0);
  EXPECT_TRUE(w.log().contains("layer 40 of 'x' out of range"));
}

}  // namespace
}  // namespace enginetest
