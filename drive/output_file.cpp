/*
 * Replaces a file whole or leaves it as it was: the bytes go to a temporary file in the same
 * folder, which commit() renames over the target. The constructor refuses an unsuitable path and
 * opens the temporary file, write() may then be called repeatedly, and commit() comes last.
 * Without a successful commit the destructor removes the temporary file. Errors are kept as text,
 * and the first one stays.
 */
#include "drive/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace drive {

namespace fs = std::filesystem;

namespace {

std::string why() { return std::strerror(errno); }

std::string kind_refusal(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

// The process's umask, read without changing it (umask() itself would, for every thread).
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  // A line holding 0022 after the colon is read as octal and gives 022, the same value used when
  // no such line is found.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0) return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 022;
}

}  // namespace

std::string output_refusal(const std::string& path) {
  // lstat() sees the link itself, so a dangling link is told apart from a missing path. A missing
  // path is no refusal, since the file can be created.
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) return errno == ENOENT ? std::string() : "can't be looked at: " + why();
  struct stat st = link;
  if (S_ISLNK(link.st_mode) && ::stat(path.c_str(), &st) != 0) return "is a link to nothing";
  std::string refusal = kind_refusal(st.st_mode);
  if (!refusal.empty()) return S_ISLNK(link.st_mode) ? "is a link to something that " + refusal : refusal;
  // A file nobody may write is kept as it is, even for root.
  if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) return "is read-only";
  return {};
}

ReplacedFile::ReplacedFile(std::string path) : path_(std::move(path)), target_(path_) {
  if (path_.empty()) {
    error_ = "no file name";
    return;
  }
  error_ = output_refusal(path_);
  if (!error_.empty()) return;
  // A link stays a link: the file it points to is the one replaced.
  struct stat link {};
  if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::error_code ec;
    target_ = fs::canonical(path_, ec).string();
    if (ec) {
      error_ = "can't follow the link: " + ec.message();
      return;
    }
  }
  fs::path t(target_);
  fs::path folder = t.parent_path();
  // The same folder keeps both names on one file system, which rename() needs. For out/a.txt the
  // template is out/.a.txt.XXXXXX, and mkostemp() writes the real name into it.
  temp_ = ((folder.empty() ? fs::path(".") : folder) / ("." + t.filename().string() + ".XXXXXX")).string();
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = "can't make a temporary file beside it: " + why();
    temp_.clear();
  }
}

ReplacedFile::~ReplacedFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool ReplacedFile::write(std::string_view bytes) {
  if (!ok()) return false;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part: 4 of 10 bytes leaves 6 for the next round. Zero counts as
    // failure, or the loop might never end.
    if (n <= 0) {
      fail("writing failed: " + (n < 0 ? why() : std::string("nothing written")));
      return false;
    }
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

void ReplacedFile::fail(std::string why_not) {
  if (error_.empty()) error_ = std::move(why_not);
}

bool ReplacedFile::commit() {
  if (!ok()) return false;
  // The data must reach the disk before the rename, or a crash could leave the target name on an
  // incomplete file.
  if (::fsync(fd_) != 0) {
    fail("writing failed: " + why());
    return false;
  }
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0) {
    // Owner and group first, where we may (as root; otherwise the file becomes ours): changing
    // them may clear set-id bits the mode then puts back.
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
      fail("can't keep its owner: " + why());
      return false;
    }
    // mkostemp() creates the file with mode 0600, so the old mode is copied, set-id and sticky
    // bits included. A new file gets 0666 less the umask: 022 gives 0644.
    if (::fchmod(fd_, old.st_mode & 07777) != 0) {
      fail("can't keep its permissions: " + why());
      return false;
    }
  } else {
    ::fchmod(fd_, 0666 & ~current_umask());
  }
  int closed = ::close(fd_);
  // Cleared even when close() fails, so the destructor won't close the same number again.
  fd_ = -1;
  if (closed != 0) {
    fail("writing failed: " + why());
    return false;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    fail("can't replace it: " + why());
    return false;
  }
  committed_ = true;
  // The rename itself reaches the disk with the folder.
  fs::path folder = fs::path(target_).parent_path();
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::string replace_file(const std::string& path, std::string_view bytes) {
  ReplacedFile file(path);
  if (file.write(bytes)) file.commit();
  // Empty means the file was replaced.
  return file.error();
}

}  // namespace drive
