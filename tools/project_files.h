#pragma once
// The files the build configuration tool reads and writes. On disk every write is atomic: the
// new bytes go to a temporary file in the same folder, which then replaces the file by rename,
// keeping its permissions, so an interrupted run leaves either the old file or the new one.
// In a dry run writes are staged instead, and later reads of the same path see them.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

class ProjectFiles {
 public:
  bool dry_run = false;
  // Runs after the temporary file is complete and before the rename; returning false abandons
  // the write as if the run had been cut off there (tests use it).
  std::function<bool(const std::string& path)> before_rename;

  // A regular file (or a staged one) is at `path`.
  bool exists(const std::string& path) const;
  // The file's bytes; nullopt with `error` set when it can't be read.
  std::optional<std::string> read(const std::string& path, std::string& error) const;
  // Replaces the file's bytes (or stages them); false with `error` set when that failed, in
  // which case the file is as it was.
  bool write(const std::string& path, std::string_view bytes, std::string& error);
  // What a dry run would have written, by path.
  const std::map<std::string, std::string>& staged() const { return staged_; }

 private:
  std::map<std::string, std::string> staged_;
};

}  // namespace tools
