#pragma once
// engine::Downloader over libcurl: http and https URLs and plain file paths, fetched by a few
// worker threads at once (so one slow URL holds up no other) and handed back on the main thread
// in poll(). Every failure ends as a failed result and one log line naming the URL and the reason.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/picture.h"
#include "engine/services.h"

namespace platform {

struct DownloaderConfig {
  long connect_timeout_ms = 0;  // 0: 5 s
  long total_timeout_ms = 0;    // 0: 20 s
  size_t max_bytes = 0;         // 0: 8 MiB
  int max_parallel = 0;         // fetches running at once; 0: 4
};

class CurlDownloader : public engine::Downloader {
 public:
  // Fetched bytes and file paths are decoded by `pictures`.
  CurlDownloader(engine::Log& log, std::shared_ptr<engine::PictureDecoder> pictures, DownloaderConfig config = {});
  // Aborts running transfers and joins the workers; callbacks not yet handed out are dropped.
  ~CurlDownloader() override;
  CurlDownloader(const CurlDownloader&) = delete;
  CurlDownloader& operator=(const CurlDownloader&) = delete;

  // Queues a fetch; `done` runs from a later poll(), never from here.
  void fetch(const std::string& url, std::function<void(engine::DownloadResult)> done) override;
  // Hands finished fetches to their callbacks and logs the failures (main thread).
  void poll() override;
  // Fetches queued or running.
  size_t pending() const;

 private:
  struct Job {
    std::string url;
    std::function<void(engine::DownloadResult)> done;
    engine::DownloadResult result;
  };
  void work();
  void run(Job& job);
  // The body at `url` into `body`; the reason when it can't be had, else empty.
  std::string http_get(const std::string& url, std::vector<uint8_t>& body);

  engine::Log& log_;
  std::shared_ptr<engine::PictureDecoder> pictures_;
  DownloaderConfig config_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::vector<Job> finished_;
  size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace platform
