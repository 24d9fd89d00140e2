/*
 * Passes each line to the echo, the mirror file and the kept lines, in that order. A failed mirror
 * write closes the mirror and reports itself through write() once more.
 */
#include "engine/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/printable.h"

namespace engine {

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
    // The file holds every line, or the log says from where on it does not.
    bool ok = std::fprintf(mirror_, "%.3f\t", clock_ ? clock_() : 0.0) > 0;
    ok = ok && std::fwrite(line.data(), 1, line.size(), mirror_) == line.size();
    ok = ok && std::fputc('\n', mirror_) != EOF;
    // fflush stands first so that it runs even after a failed write; it also brings out errors
    // that buffering had hidden.
    ok = std::fflush(mirror_) == 0 && ok;
    if (!ok) {
      // Read before fclose, which may set errno itself.
      int why = errno;
      std::fclose(mirror_);
      // Cleared before the nested write(), which then skips the mirror and cannot fail here again.
      mirror_ = nullptr;
      mirror_failed_ = true;
      // Stored first so the warning follows the line that failed; the nested call also trims the
      // queue.
      lines_.push_back(std::move(line));
      write("log: the mirror file '" + printable(mirror_path_) + "' can't be written (" + std::strerror(why) +
                "): the lines from here on are missing from it",
            Severity::warning);
      return;
    }
  }
  lines_.push_back(std::move(line));
  while (lines_.size() > kept_) lines_.pop_front();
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
  // The old mirror is closed only once the new file is open, so a failed switch leaves it running.
  if (mirror_) std::fclose(mirror_);
  mirror_ = f;
  mirror_path_ = path;
  return true;
}

}  // namespace engine
