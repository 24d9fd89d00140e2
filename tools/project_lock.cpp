#include "tools/project_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tools {

ProjectLock::~ProjectLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string ProjectLock::acquire(const std::string& folder, bool exclusive, const std::function<void()>& waiting) {
  if (fd_ >= 0) return "";
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  const int kind = exclusive ? LOCK_EX : LOCK_SH;
  int r = ::flock(fd, kind | LOCK_NB);
  if (r != 0 && errno == EWOULDBLOCK) {
    if (waiting) waiting();
    while ((r = ::flock(fd, kind)) != 0 && errno == EINTR) {
    }
  }
  if (r != 0) {
    std::string why = std::strerror(errno);
    ::close(fd);
    return why;
  }
  fd_ = fd;
  return "";
}

}  // namespace tools
