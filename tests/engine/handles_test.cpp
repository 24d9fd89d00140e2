// Weak handles: empty after the sweep, never pointing at a stranger in a reused slot, empty
// when their world is gone.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/world.h"
#include "tests/engine/hook_journal.h"

namespace enginetest {
namespace {

using engine::ObjectRef;
using engine::Ref;
using engine::World;

TEST(Handles, ResolveToTheTargetAndCompareByIdentity) {
  World w;
  auto& a = w.create("a");
  auto& r = a.add<Recorder>();
  ObjectRef ra = a;
  Ref<Recorder> rr = r;
  Ref<engine::Component> rc = rr;  // converting copy
  EXPECT_EQ(ra.get(), &a);
  EXPECT_EQ(rr.get(), &r);
  EXPECT_EQ(rc.get(), &r);
  EXPECT_EQ(ra, a.ref());
  EXPECT_FALSE(ObjectRef());
  EXPECT_FALSE(ObjectRef(nullptr));
  ra.reset();
  EXPECT_FALSE(ra);
}

TEST(Handles, AReusedSlotDoesNotRevive) {
  World w;
  ObjectRef old = w.create("old");
  uint32_t slot = old.object_id().index;
  w.destroy(old);
  w.step(0.02f);
  ObjectRef fresh = w.create("fresh");
  EXPECT_EQ(fresh.object_id().index, slot);  // same slot, new generation
  EXPECT_FALSE(old);
  EXPECT_TRUE(fresh);
  EXPECT_NE(old, fresh);
}

TEST(Handles, StaticHandleReadsEmptyInTheNextWorld) {
  static Ref<Recorder> instance;
  {
    World first;
    instance = first.create("singleton").add<Recorder>();
    EXPECT_TRUE(instance);
  }
  EXPECT_FALSE(instance);
  World second;
  second.create("other").add<Recorder>();  // may reuse the same slot numbers
  EXPECT_FALSE(instance);
  EXPECT_EQ(instance.get(), nullptr);
}

}  // namespace
}  // namespace enginetest
