#include "tools/project_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempTag = ".buildconfig-";
constexpr size_t kTempRandom = 6;  // mkstemp's XXXXXX

std::string why() { return std::strerror(errno); }

std::string octal(mode_t mode) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04o", unsigned(mode & 07777));
  return buf;
}

bool in_group(gid_t gid) {
  if (gid == ::getegid()) return true;
  int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  n = ::getgroups(n, groups.data());
  for (int i = 0; i < n; ++i)
    if (groups[size_t(i)] == gid) return true;
  return false;
}

// The mode bits, not access(): root passes access() for any file, yet a file nobody may write
// is one its owner means to keep as it is.
bool mode_lets_us_write(const struct stat& st) {
  const uid_t uid = ::geteuid();
  if (uid == 0) return (st.st_mode & 0222) != 0;
  if (st.st_uid == uid) return (st.st_mode & S_IWUSR) != 0;
  if (in_group(st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

// The file a write replaces: a link stays a link, and the file it points to is rewritten.
std::string target_of(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat lst {};
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && ::realpath(path.c_str(), resolved)) return resolved;
  return path;
}

std::string temp_pattern(const std::string& target) {
  fs::path t(target);
  return (t.parent_path() / ("." + t.filename().string() + std::string(kTempTag) + "XXXXXX")).string();
}

bool write_all(int fd, std::string_view bytes) {
  // write may take only part of the bytes, so the loop goes on with the rest; EINTR means none
  // were taken.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

void sync_folder(const std::string& file) {
  std::string folder = fs::path(file).parent_path().string();
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename has happened either way; this only makes it last a power cut
  ::close(fd);
}

// A complete temporary file beside the target, to be renamed over it.
struct Prepared {
  std::string target, temp;
};

bool prepare(const ProjectFiles& files, const std::string& path, std::string_view bytes, Prepared& p,
             std::string& error) {
  p.target = target_of(path);
  struct stat st {};
  const bool existed = ::stat(p.target.c_str(), &st) == 0;
  if (existed) {
    if (std::string problem = files.check(p.target).problem; !problem.empty()) {
      error = problem;
      return false;
    }
  }
  std::string temp = temp_pattern(p.target);
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot create a temporary file beside it: " + why();
    return false;
  }
  auto abandon = [&](std::string message) {
    ::close(fd);
    ::unlink(temp.c_str());
    error = std::move(message);
    return false;
  };
  if (!write_all(fd, bytes)) return abandon("cannot write the temporary file: " + why());
  if (existed) {
    // Owner and group first: changing them may clear set-id bits that the mode then restores.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) return abandon("cannot keep its owner and group: " + why());
    if (::fchmod(fd, st.st_mode & 07777) != 0) return abandon("cannot keep its permissions: " + why());
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  if (::fsync(fd) != 0) return abandon("cannot flush the temporary file: " + why());
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    error = "cannot close the temporary file: " + why();
    return false;
  }
  p.temp = std::move(temp);
  return true;
}

}  // namespace

ProjectFiles::Check ProjectFiles::check(const std::string& path) const {
  Check c;
  for (const auto& [held_path, bytes] : held_)
    if (held_path == path) c.present = true;
  if (c.present) return c;
  struct stat lst {}, st {};
  if (::lstat(path.c_str(), &lst) != 0) {
    if (errno == ENOENT) return c;
    c.problem = errno == ENOTDIR ? "a part of its path is a file, not a folder" : "cannot be examined: " + why();
    return c;
  }
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ELOOP) c.problem = "is a symbolic link loop";
    else if (errno == ENOENT) c.problem = "is a symbolic link to a file that does not exist";
    else c.problem = "cannot be examined: " + why();
    return c;
  }
  if (S_ISDIR(st.st_mode)) c.problem = "is a folder, not a file";
  else if (S_ISFIFO(st.st_mode)) c.problem = "is a FIFO (named pipe), not a file";
  else if (S_ISSOCK(st.st_mode)) c.problem = "is a socket, not a file";
  else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) c.problem = "is a device, not a file";
  else if (!S_ISREG(st.st_mode)) c.problem = "is not a regular file";
  else if (!mode_lets_us_write(st)) c.problem = "is read-only (mode " + octal(st.st_mode) + "); make it writable first";
  else if (::geteuid() != 0 && st.st_uid != ::geteuid())
    c.problem = "belongs to user " + std::to_string(st.st_uid) + ", and a rewrite by another user would give it away";
  else if (::geteuid() != 0 && !in_group(st.st_gid))
    c.problem = "has group " + std::to_string(st.st_gid) + ", which a rewrite by this user would not keep";
  c.present = c.problem.empty();
  return c;
}

std::optional<std::string> ProjectFiles::read(const std::string& path, std::string& error) const {
  for (const auto& [held_path, bytes] : held_)
    if (held_path == path) return bytes;
  // Non-blocking, so a FIFO put there since the check cannot hang the run.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open it: " + why();
    return std::nullopt;
  }
  std::unique_ptr<int, void (*)(int*)> closer(&fd, [](int* f) { ::close(*f); });
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "is not a regular file";
    return std::nullopt;
  }
  std::string bytes;
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read it: " + why();
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buf, size_t(n));
  }
  return bytes;
}

bool ProjectFiles::write(const std::string& path, std::string_view bytes, std::string& error) {
  if (hold_writes) {
    for (auto& [held_path, held_bytes] : held_) {
      if (held_path != path) continue;
      held_bytes = std::string(bytes);
      return true;
    }
    held_.emplace_back(path, std::string(bytes));
    return true;
  }
  Prepared p;
  if (!prepare(*this, path, bytes, p, error)) return false;
  if (before_rename && !before_rename(path)) {
    ::unlink(p.temp.c_str());
    error = "write abandoned before the rename";
    return false;
  }
  if (::rename(p.temp.c_str(), p.target.c_str()) != 0) {
    error = "cannot replace it: " + why();
    ::unlink(p.temp.c_str());
    return false;
  }
  sync_folder(p.target);
  return true;
}

bool ProjectFiles::commit(std::string& error) {
  std::vector<std::pair<std::string, std::string>> todo = std::move(held_);
  held_.clear();
  std::vector<Prepared> ready;
  auto abandon = [&](const std::string& path, const std::string& message) {
    for (const Prepared& p : ready) ::unlink(p.temp.c_str());
    error = path + ": " + message;
    return false;
  };
  for (const auto& [path, bytes] : todo) {
    Prepared p;
    std::string why_not;
    if (!prepare(*this, path, bytes, p, why_not)) return abandon(path, why_not);
    ready.push_back(std::move(p));
  }
  for (const auto& [path, bytes] : todo)
    if (before_rename && !before_rename(path)) return abandon(path, "write abandoned before the rename");
  for (size_t i = 0; i < ready.size(); ++i) {
    if (::rename(ready[i].temp.c_str(), ready[i].target.c_str()) == 0) continue;
    std::string message = "cannot replace it: " + why();
    ready.erase(ready.begin(), ready.begin() + long(i));
    if (i > 0) message += " (the files before it were written)";
    return abandon(todo[i].first, message);
  }
  for (const Prepared& p : ready) sync_folder(p.target);
  return true;
}

void remove_leftovers(const std::string& path) {
  const fs::path target = target_of(path);
  const std::string prefix = "." + target.filename().string() + std::string(kTempTag);
  const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name.size() == prefix.size() + kTempRandom && name.starts_with(prefix)) stale.emplace_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : stale) {
    const std::string p = folder + "/" + name;
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(p.c_str());
  }
}

}  // namespace tools
