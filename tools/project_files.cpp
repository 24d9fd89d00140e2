/*
 * Reads and writes whole files, through a map in memory when `dry_run` is set and on disk
 * otherwise. A disk write fills a temporary file, sets its mode and owner, flushes and closes it,
 * runs the hook and then renames it into place. Failures reported once that file exists share one
 * exit that removes it, so the target changes only at the rename.
 */
#include "tools/project_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tools {

namespace fs = std::filesystem;

namespace {

std::string why() { return std::strerror(errno); }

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

bool write_atomically(const std::string& path, std::string_view bytes, std::string& error,
                      const std::function<bool(const std::string&)>& before_rename) {
  // A link stays a link: the file it points to is the one replaced.
  std::error_code ec;
  fs::path target = fs::is_symlink(path, ec) ? fs::canonical(path, ec) : fs::path(path);
  if (ec) {
    error = "cannot follow the link: " + ec.message();
    return false;
  }
  struct stat st {};
  const bool existed = ::stat(target.c_str(), &st) == 0;
  // Rename works only within one filesystem, hence the same folder. mkstemp fills in the X's in
  // place, so `temp` then holds the real name.
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  if (target.parent_path().empty()) temp = "." + target.filename().string() + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot create a temporary file beside it: " + why();
    return false;
  }
  // `why()` in a caller's argument runs before this body, so close and unlink can't change the
  // errno it reports.
  auto abandon = [&](std::string message) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    error = std::move(message);
    return false;
  };
  if (!write_all(fd, bytes)) return abandon("cannot write the temporary file: " + why());
  if (existed) {
    if (::fchmod(fd, st.st_mode & 07777) != 0) return abandon("cannot keep the file's permissions: " + why());
    // Owner and group too, where we may (as root); otherwise the file becomes ours.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 && errno != EPERM) {
      return abandon("cannot keep the file's owner: " + why());
    }
  } else {
    // mkstemp creates the file with mode 0600. The mask can be read only by setting it, so it is
    // put back at once; a mask of 022 gives 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  if (::fsync(fd) != 0) return abandon("cannot flush the temporary file: " + why());
  int closed = ::close(fd);
  // Keeps `abandon` from closing the descriptor a second time.
  fd = -1;
  if (closed != 0) return abandon("cannot close the temporary file: " + why());
  if (before_rename && !before_rename(path)) return abandon("write abandoned before the rename");
  if (::rename(temp.c_str(), target.c_str()) != 0) return abandon("cannot replace the file: " + why());
  return true;
}

}  // namespace

bool ProjectFiles::exists(const std::string& path) const {
  if (dry_run && staged_.count(path)) return true;
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::optional<std::string> ProjectFiles::read(const std::string& path, std::string& error) const {
  if (dry_run) {
    if (auto it = staged_.find(path); it != staged_.end()) return it->second;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open it: " + why();
    return std::nullopt;
  }
  std::ostringstream bytes;
  // An empty file sets failbit on `bytes`, not on `in`, and comes back as an empty string.
  bytes << in.rdbuf();
  if (in.bad()) {
    error = "cannot read it";
    return std::nullopt;
  }
  return std::move(bytes).str();
}

bool ProjectFiles::write(const std::string& path, std::string_view bytes, std::string& error) {
  if (dry_run) {
    staged_[path] = std::string(bytes);
    return true;
  }
  return write_atomically(path, bytes, error, before_rename);
}

}  // namespace tools
