#pragma once
// Drivers feed a running world between frames: the scenario script, the autoplayer. The runner
// calls every driver before each frame and stops when one says the run is over.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"

namespace drive {

struct FrameContext {
  double real_time = 0;  // real seconds since start, at the frame about to run
  // Writes a PNG of the frame about to be drawn (after it is drawn); false when rendering is off.
  std::function<bool(const std::string& path)> screenshot;
  // Ends the run after the current frame (exit code 0).
  std::function<void()> quit;
  // Set when a file the run was asked to write (a dump, a screenshot) could not be written; the
  // writer has said why in the log. The run goes on and its exit status says so.
  bool output_failed = false;
};

class Driver {
 public:
  virtual ~Driver() = default;
  // Runs before world.step() of every frame.
  virtual void before_frame(engine::World& world, FrameContext& frame) = 0;
};

}  // namespace drive
