#pragma once
// The frame log of a run (--frame-log): a tab-separated line per drawn frame, then what the run
// cost on the whole. For benchmarks of the whole program; wall-clock figures, so never written by
// a simulated run, whose outputs must repeat exactly.
#include <fstream>
#include <string>

#include "engine/log.h"

namespace drive {

// What the renderer counted for one drawn frame.
struct FrameCost {
  int draw_calls = 0;
  int triangles = 0;
  int grid_cubes = 0;        // drawn as the grid surface
  int instanced_meshes = 0;  // other meshes, one instance each
  int instanced_glyphs = 0;  // glyphs of other labels
};

class FrameLog {
 public:
  // Opens `path` (empty: no log). When it can't, failed() is true at once and errno says why.
  FrameLog(engine::Log& log, const std::string& path);
  bool on() const { return out_.is_open(); }
  // The file could not be opened, or lost lines later (said once in the log, the file closed).
  bool failed() const { return failed_; }
  // One drawn frame: its number, its start in seconds since the run began, and the milliseconds
  // since the last drawn frame began.
  void frame(long number, double start, double ms, const FrameCost& cost);
  // The closing lines: start-up to the first drawn frame, and the peak resident memory.
  void finish(double first_frame_ms);

 private:
  // After each write: a stream that went bad is reported once and closed.
  void check();
  engine::Log& log_;
  std::string path_;
  std::ofstream out_;
  bool failed_ = false;
};

// Peak resident memory of this process, MiB.
double peak_resident_mib();

}  // namespace drive
