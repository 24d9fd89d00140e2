// Values of one run: shared by everything in one world, back to their start in a new world.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/run_static.h"
#include "engine/world.h"

namespace engine {
namespace {

TEST(RunStatic, OneValuePerWorldStartingAtItsInitialValue) {
  static RunStatic<std::string> mode{"start"};
  auto first = std::make_unique<World>();
  EXPECT_EQ(mode.get(*first), "start");
  mode.set(*first, "changed");
  EXPECT_EQ(mode.get(*first), "changed");
  first.reset();
  World second;
  EXPECT_EQ(mode.get(second), "start");
  mode.get(second) += "!";
  EXPECT_EQ(mode.get(second), "start!");
  World third;  // another world, even while the second lives
  EXPECT_EQ(mode.get(third), "start");
}

}  // namespace
}  // namespace engine
