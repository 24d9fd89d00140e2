#pragma once
// Pictures decoded by the browser (js/pictures.js), after the same checks as the desktop's decoder
// (platform/picture/picture_check.h), so a bad file is refused for the same reason on both. The
// browser decodes only asynchronously: the packaged pictures are decoded once before the game
// starts, so resources read them at once; fetched ones are decoded while the game runs.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "platform/picture/picture_check.h"

namespace platform {

class BrowserPictures {
 public:
  explicit BrowserPictures(PictureLimits limits = {}) : limits_(with_defaults(limits)) {}

  // Decodes every picture file under the folders `roots` of the file system, then calls
  // done(arg). Call it once before the game starts.
  static void preload(const std::vector<std::string>& roots, void (*done)(void*), void* arg);

  // A packaged picture file: read and checked as the desktop reads one, its pixels those decoded
  // at start; the texture is named after the file stem.
  engine::PictureResult read_file(const std::string& path) const;
  // Checks `bytes` and has the browser start decoding them: a job id, or 0 and the reason.
  int start_decode(std::span<const uint8_t> bytes, std::string& error);
  // A started decode: nothing while it runs, then the texture (named `name`) or the reason. The
  // job is gone once it answered.
  std::optional<engine::PictureResult> finish_decode(int job, const std::string& name);
  // Forgets a job that is no longer wanted.
  void drop(int job);

  const PictureLimits& limits() const { return limits_; }

 private:
  PictureLimits limits_;
  int next_job_ = 1;
};

}  // namespace platform
