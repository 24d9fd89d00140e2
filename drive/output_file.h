#pragma once
// Files a run writes whole (the scene dump, the text export): never written in place. The bytes
// go to a temporary file beside the target, which replaces it by rename once it is complete, so
// a full disk or a killed run leaves the old file as it was. Only a regular file (or nothing) is
// ever replaced: a folder, a FIFO, a device or a link to one is refused.
#include <string>
#include <string_view>

namespace drive {

// Why nothing may be written at `path`, or empty when it is absent, a regular file or a link to
// one ("is a folder, not a file", "is a FIFO, not a file", ...).
std::string output_refusal(const std::string& path);

class ReplacedFile {
 public:
  // Makes the temporary file beside `path` (beside the file a link points to); error() says why
  // when it can't.
  explicit ReplacedFile(std::string path);
  // Removes the temporary file unless commit() put it in place.
  ~ReplacedFile();
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  bool ok() const { return error_.empty(); }
  // Why the file can't be written, naming the step that failed; empty while all is well.
  const std::string& error() const { return error_; }
  // The temporary file, for a writer that opens it by name (it exists, empty, until commit).
  const std::string& temp_path() const { return temp_; }
  // Appends `bytes` to the temporary file; false (and error() set) when they did not all land.
  bool write(std::string_view bytes);
  // Flushes the temporary file to disk, gives it the old file's permissions (or the usual ones
  // for a new file) and renames it over the target. False, with error() set and the old file
  // untouched, when any step fails.
  bool commit();
  // A failure found by a writer of temp_path(): the file is abandoned, `why` is the error.
  void fail(std::string why);

 private:
  std::string path_;    // as given
  std::string target_;  // what is replaced: `path_`, or the file its link points to
  std::string temp_;
  int fd_ = -1;
  bool committed_ = false;
  std::string error_;
};

// Writes `bytes` as the whole file at `path` through a ReplacedFile. Empty on success, else why
// not (the refusal or the failed step).
std::string replace_file(const std::string& path, std::string_view bytes);

}  // namespace drive
