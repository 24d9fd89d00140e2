// Tag and name lookups: active objects only, creation order, following activity changes.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace enginetest {
namespace {

using engine::SceneObject;
using engine::World;

// Checks that lookups by tag and by name give only objects active in the hierarchy, in creation
// order, and stay right while activity, tags, names and lifetimes change. Each test builds its own
// World, changes it through its objects and queries again, mostly with no step in between, so an
// index must be current at the moment of the query. Result lists are turned into names so that a
// failed comparison prints something readable, and an empty handle becomes a marker instead of
// being dereferenced.
std::vector<std::string> names(const engine::ObjectList& refs) {
  std::vector<std::string> out;
  for (auto& r : refs) out.push_back(r ? r->name() : "<empty>");
  return out;
}

TEST(TagIndex, ActiveObjectsInCreationOrderFollowingActivity) {
  World w;
  auto& grid = w.create("grid");
  auto& a = w.create("a", {.parent = &grid, .tag = "box"});
  auto& hidden = w.create("h", {.active = false, .tag = "box"});
  auto& b = w.create("b", {.tag = "box"});
  w.create("gem", {.tag = "mygem"});
  using V = std::vector<std::string>;
  EXPECT_EQ(names(w.find_all_with_tag("box")), (V{"a", "b"}));

  hidden.set_active(true);
  EXPECT_EQ(names(w.find_all_with_tag("box")), (V{"a", "h", "b"}));
  // Hides "a" through its parent while its own flag stays on; "h" and "b" are roots and remain.
  grid.set_active(false);
  EXPECT_EQ(names(w.find_all_with_tag("box")), (V{"h", "b"}));
  grid.set_active(true);
  b.set_tag("other");
  EXPECT_EQ(names(w.find_all_with_tag("box")), (V{"a", "h"}));
  b.set_tag("box");  // back in its creation place
  EXPECT_EQ(names(w.find_all_with_tag("box")), (V{"a", "h", "b"}));
  // A destroyed object must be gone from lookups at once, before the step that follows.
  w.destroy(a);
  EXPECT_EQ(names(w.find_all_with_tag("box")), (V{"h", "b"}));
  w.step(0.02f);
  EXPECT_EQ(names(w.find_all_with_tag("box")), (V{"h", "b"}));
  EXPECT_EQ(w.find_with_tag("box"), &hidden);
  EXPECT_EQ(w.find_with_tag("nothing"), nullptr);
  EXPECT_TRUE(w.find_all_with_tag("").empty());
}

TEST(TagIndex, UnchangedSceneReturnsTheCachedList) {
  World w;
  for (int i = 0; i < 4; ++i) w.create("c" + std::to_string(i), {.tag = "box"});
  // Still held during the second lookup, so equal front addresses mean shared storage and not
  // freed memory used again.
  engine::ObjectList first = w.find_all_with_tag("box");
  w.create("unrelated", {.tag = "mygem"});
  w.step(0.02f);
  engine::ObjectList again = w.find_all_with_tag("box");
  EXPECT_EQ(&again.front(), &first.front());  // the same list, not a rebuilt one
  EXPECT_EQ(again.size(), 4u);
}

TEST(TagIndex, FollowsManyMixedChangesExactly) {
  World w;
  std::vector<SceneObject*> objs;
  auto& group = w.create("group");
  // Multiples of 3 become roots (14 objects); the other 26 sit under the group, so one group
  // toggle changes many at once.
  for (int i = 0; i < 40; ++i)
    objs.push_back(&w.create("o" + std::to_string(i), {.parent = i % 3 ? &group : nullptr, .tag = "box"}));
  // The fixed seed makes each run pick the same objects, so a failing round can be reproduced.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 40; };
  for (int round = 0; round < 200; ++round) {
    SceneObject& o = *objs[next()];
    switch (round % 5) {
      case 0: o.set_active(!o.active_self()); break;
      case 1: o.set_tag(o.tag() == "box" ? "gem" : "box"); break;
      case 2: group.set_active(!group.active_self()); break;
      // Rounds 3 and 4 of each five toggle twice, ending where they began: the object must be
      // neither lost nor listed twice.
      default: o.set_active(!o.active_self()); o.set_active(!o.active_self()); break;
    }
    // The expected list is worked out by a plain scan; objs is filled in creation order, so order
    // is checked too.
    std::vector<std::string> expect;
    for (auto* x : objs)
      if (x->tag() == "box" && x->active_in_hierarchy()) expect.push_back(x->name());
    ASSERT_EQ(names(w.find_all_with_tag("box")), expect) << "round " << round;
  }
}

TEST(NameIndex, FindByNameAndPath) {
  World w;
  auto& canvas = w.create("Canvas_AD");
  auto& image = w.create("Image", {.parent = &canvas});
  auto& hidden_first = w.create("ADManager", {.active = false});
  auto& manager = w.create("ADManager");
  EXPECT_EQ(w.find("ADManager"), &manager);
  EXPECT_EQ(w.find("Canvas_AD/Image"), &image);
  EXPECT_EQ(canvas.find("Image"), &image);
  EXPECT_EQ(w.find("Canvas_AD/Nothing"), nullptr);
  EXPECT_EQ(w.find("Image"), &image);
  image.set_name("Picture");
  EXPECT_EQ(w.find("Image"), nullptr);
  EXPECT_EQ(w.find("Canvas_AD/Picture"), &image);
  hidden_first.set_active(true);
  EXPECT_EQ(w.find("ADManager"), &hidden_first);  // first in creation order
  // The image's own flag stays on; the inactive canvas above it is enough to hide it from find.
  canvas.set_active(false);
  EXPECT_EQ(w.find("Picture"), nullptr);
  EXPECT_EQ(w.find(""), nullptr);
}

}  // namespace
}  // namespace enginetest
