#include "drive/frame_log.h"

#include <sys/resource.h>

namespace drive {

FrameLog::FrameLog(engine::Log& log, const std::string& path) {
  if (path.empty()) return;
  out_.open(path, std::ios::trunc);
  if (!out_) {
    log.write("frame log '" + path + "' can't be written: no frame figures", engine::Severity::warning);
    return;
  }
  out_ << "frame\tt\tms\tdraw_calls\ttriangles\tgrid_cubes\tinstanced_meshes\tinstanced_glyphs\n";
}

void FrameLog::frame(long number, double start, double ms, const FrameCost& c) {
  if (!on()) return;
  out_ << number << '\t' << start << '\t' << ms << '\t' << c.draw_calls << '\t' << c.triangles << '\t' << c.grid_cubes
       << '\t' << c.instanced_meshes << '\t' << c.instanced_glyphs << '\n';
}

void FrameLog::finish(double first_frame_ms) {
  if (!on()) return;
  out_ << "# first_frame_ms\t" << first_frame_ms << '\n';
  out_ << "# peak_rss_mib\t" << peak_resident_mib() << '\n';
  out_.flush();
}

double peak_resident_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

}  // namespace drive
