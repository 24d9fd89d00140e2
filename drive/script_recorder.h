#pragma once
// Writes the pointer, wheel, pinch and pan input of every frame as a scenario script (--record-script):
// replayed with --script in a window of the same size, it moves the game as the recorded run did.
// Keys are not recorded. Runs after the other drivers, so what they feed is recorded too.
#include <cstdio>
#include <string>

#include "drive/driver.h"
#include "engine/log.h"
#include "engine/math.h"

namespace drive {

class ScriptRecorder : public Driver {
 public:
  // Writes to `path` (truncated first). A file that can't be opened or written is said once,
  // recording stops, and the run's exit status says so.
  ScriptRecorder(engine::Log& log, const std::string& path);
  ~ScriptRecorder() override;
  ScriptRecorder(const ScriptRecorder&) = delete;
  ScriptRecorder& operator=(const ScriptRecorder&) = delete;

  void before_frame(engine::World& world, FrameContext& frame) override;
  bool on() const { return file_ != nullptr; }

 private:
  void stop(engine::Log& log, const char* why);

  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  engine::Vec2 last_{-1e9f, -1e9f};
};

}  // namespace drive
