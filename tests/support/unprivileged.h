#pragma once
// For tests that run a part as an unprivileged user ("nobody") when they run as root: root writes
// through file modes, so what a mode forbids can only be shown as another user. That user must be
// able to reach the files, and a checkout or a chroot may sit under a folder only root may enter.
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace testing_support {

inline constexpr unsigned kNobody = 65534;

// The first folder on the way to `path` (itself included) that other users may not enter, or
// empty when every one lets them through.
inline std::string closed_to_others(const std::filesystem::path& path) {
  std::filesystem::path at;
  for (const auto& part : std::filesystem::absolute(path)) {
    at /= part;
    struct stat st {};
    if (::stat(at.c_str(), &st) != 0) return at.string();
    if (S_ISDIR(st.st_mode) && !(st.st_mode & S_IXOTH)) return at.string();
  }
  return {};
}

}  // namespace testing_support
