#include "engine/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {
constexpr size_t kKeptLines = 200'000;
}

Log::Log() = default;

Log::~Log() {
  if (mirror_) std::fclose(mirror_);
}

void Log::write(std::string line, Severity severity) {
  if (echo_ && severity >= echo_least_) {
    if (sink_) sink_(severity, line);
    else std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (mirror_) {
    std::fprintf(mirror_, "%.3f\t%s\n", clock_ ? clock_() : 0.0, line.c_str());
    std::fflush(mirror_);
  }
  lines_.push_back(std::move(line));
  if (lines_.size() > kKeptLines) lines_.pop_front();
}

size_t Log::count(std::string_view line) const {
  return size_t(std::count(lines_.begin(), lines_.end(), line));
}

bool Log::contains(std::string_view part) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

bool Log::mirror_to_file(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    int why = errno;
    write("log: cannot write the mirror file '" + path + "': " + std::strerror(why), Severity::warning);
    errno = why;  // for the caller's message
    return false;
  }
  if (mirror_) std::fclose(mirror_);
  mirror_ = f;
  return true;
}

}  // namespace engine
