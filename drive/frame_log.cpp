/*
 * Writes one tab-separated line per frame to a file opened in the constructor, then two closing
 * figures, flushing after each write so that a failure turns the log off at once.
 */
#include "drive/frame_log.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

#include "engine/printable.h"

namespace drive {

FrameLog::FrameLog(engine::Log& log, const std::string& path) : log_(log), path_(path) {
  if (path.empty()) return;
  out_.open(path, std::ios::trunc);
  if (!out_) {
    failed_ = true;  // errno says why, for the caller's message
    return;
  }
  out_ << "frame\tt\tms\tdraw_calls\ttriangles\tgrid_cubes\tinstanced_meshes\tinstanced_glyphs\n";
}

void FrameLog::check() {
  // Flushing here ties a full disk to the line that hit it. errno is copied before close() can
  // change it, and closing makes on() false, so later calls do nothing and the warning comes once.
  if (out_.flush()) return;
  int why = errno;
  out_.close();
  failed_ = true;
  log_.write("frame log '" + engine::printable(path_) + "' can't be written (" + std::strerror(why) +
                 "): the frames from here on are missing from it",
             engine::Severity::warning);
}

void FrameLog::frame(long number, double start, double ms, const FrameCost& c) {
  if (!on()) return;
  out_ << number << '\t' << start << '\t' << ms << '\t' << c.draw_calls << '\t' << c.triangles << '\t' << c.grid_cubes
       << '\t' << c.instanced_meshes << '\t' << c.instanced_glyphs << '\n';
  check();
}

void FrameLog::finish(double first_frame_ms) {
  if (!on()) return;
  out_ << "# first_frame_ms\t" << first_frame_ms << '\n';
  out_ << "# peak_rss_mib\t" << peak_resident_mib() << '\n';
  check();
}

double peak_resident_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // 204800 gives 200 MiB.
  return double(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

}  // namespace drive
