/*
 * Samples the input once per frame and appends it as script lines, flushing each time so that a
 * killed run keeps the earlier frames. An open file_ means recording is on; after a failure
 * before_frame only marks the output as failed.
 */
#include "drive/script_recorder.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/printable.h"
#include "engine/world.h"

namespace drive {

ScriptRecorder::ScriptRecorder(engine::Log& log, const std::string& path)
    : path_(path), file_(std::fopen(path.c_str(), "w")) {
  // No FrameContext exists yet, so stop() keeps the failure in failed_ for before_frame to pass
  // on.
  if (!file_)
    stop(log, std::strerror(errno));
  else
    std::fputs("# recorded by --record-script: pointer, wheel, pinch and pan input, times in real seconds\n", file_);
}

ScriptRecorder::~ScriptRecorder() {
  if (file_) std::fclose(file_);
}

void ScriptRecorder::stop(engine::Log& log, const char* why) {
  log.write("script '" + engine::printable(path_) + "' not recorded: " + why, engine::Severity::warning);
  if (file_) std::fclose(file_);
  // Nulled so the destructor doesn't close it again.
  file_ = nullptr;
  failed_ = true;
}

void ScriptRecorder::before_frame(engine::World& world, FrameContext& frame) {
  if (failed_) frame.output_failed = true;
  if (!file_) return;
  const engine::Input& in = world.input();
  // A command runs before the first frame at or after its time: the time rounded down to the
  // microsecond replays it before this very frame.
  const double t = std::floor(frame.real_time * 1e6) / 1e6;
  const engine::Vec2 at = in.pointer_position();
  // "down" carries the position, so no "move" is needed beside it. last_ starts far off any
  // window, so the first frame writes a position.
  if (in.pointer_down()) std::fprintf(file_, "%.6f down %.3f %.3f\n", t, double(at.x), double(at.y));
  else if (at.x != last_.x || at.y != last_.y) std::fprintf(file_, "%.6f move %.3f %.3f\n", t, double(at.x), double(at.y));
  last_ = at;
  if (in.pointer_released()) std::fprintf(file_, "%.6f up\n", t);
  if (in.scroll() != 0) std::fprintf(file_, "%.6f wheel %.6g\n", t, double(in.scroll()));
  // Pinch is a factor, so 1 means no change, where wheel and pan use 0.
  if (in.pinch() != 1) std::fprintf(file_, "%.6f pinch %.9g\n", t, double(in.pinch()));
  if (in.pan().x != 0 || in.pan().y != 0) std::fprintf(file_, "%.6f pan %.3f %.3f\n", t, double(in.pan().x), double(in.pan().y));
  if (std::fflush(file_) != 0 || std::ferror(file_)) {
    stop(world.log(), std::strerror(errno));
    frame.output_failed = true;
  }
}

}  // namespace drive
