#pragma once
// The files the build configuration tool reads and writes. A write never changes a file in
// place: the new bytes go to a temporary file beside it (same owner, group and mode), which
// then replaces the file by rename, so a run cut off at any moment leaves each file either as
// it was or as it was to be. Writes can be held in memory and committed together, all files
// prepared before the first rename, so a failure on one leaves the others untouched.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tools {

class ProjectFiles {
 public:
  // Hold every write in memory until commit(); later reads of the same path see it. Off:
  // each write goes to disk at once.
  bool hold_writes = false;
  // Runs after the temporary files are complete and before the renames; returning false
  // abandons the write as if the run had been cut off there (tests use it).
  std::function<bool(const std::string& path)> before_rename;

  // What stands at a path the tool may rewrite.
  struct Check {
    bool present = false;  // a regular file (or a held write)
    std::string problem;   // else empty: nothing there; or what is there instead, or why it may not be rewritten
  };
  // A folder, a FIFO, a device, a link loop or to nothing are named as such; so is a file
  // whose mode bits give no write permission (to root too: version control marks files so)
  // and one whose owner or group a rewrite by this user could not keep.
  Check check(const std::string& path) const;
  // The file's bytes (or the held ones); nullopt with `error` set when it can't be read.
  std::optional<std::string> read(const std::string& path, std::string& error) const;
  // Replaces the file's bytes, or holds them; false with `error` set when that failed, in
  // which case the file is as it was.
  bool write(const std::string& path, std::string_view bytes, std::string& error);
  // Writes every held file and forgets them; false with `error` naming the file that failed.
  bool commit(std::string& error);
  // The held writes, by path, in the order first written.
  const std::vector<std::pair<std::string, std::string>>& held() const { return held_; }

 private:
  std::vector<std::pair<std::string, std::string>> held_;
};

// Removes the temporary files that a run killed before its rename left beside `path`. Only
// while holding the project lock, when no other run can be writing one.
void remove_leftovers(const std::string& path);

}  // namespace tools
