#pragma once
// A fixed view of the whole picture for benchmarks: the main camera stays `height` above the
// centre of the cubes (objects tagged "box"), at its own angle, instead of following the pen.
#include "app/driver.h"

namespace app {

class OverviewDriver : public Driver {
 public:
  explicit OverviewDriver(float height) : height_(height) {}
  void before_frame(engine::World& world, FrameContext& frame) override;

 private:
  float height_;
  size_t cubes_ = 0;
  engine::Vec3 centre_;
};

}  // namespace app
