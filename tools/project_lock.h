#pragma once
// One build configuration run at a time per project: an flock on the project folder itself,
// so no lock file is left in the project and the kernel lets go when a run ends or is killed.
#include <functional>
#include <string>

namespace tools {

class ProjectLock {
 public:
  ProjectLock() = default;
  ProjectLock(const ProjectLock&) = delete;
  ProjectLock& operator=(const ProjectLock&) = delete;
  ~ProjectLock();

  // Locks `folder`, exclusively for a run that writes, shared for one that only reads; when
  // another run holds it, calls `waiting` once and waits for it. Returns why it could not lock
  // (the folder can't be opened, the file system has no locks), or empty.
  std::string acquire(const std::string& folder, bool exclusive, const std::function<void()>& waiting);

 private:
  int fd_ = -1;
};

}  // namespace tools
