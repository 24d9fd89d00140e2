#pragma once
// engine::Downloader in the browser: http and https URLs through the browser's fetch
// (js/fetch.js), packaged file paths read at once, pictures decoded by the browser after the
// desktop's checks. The caps and the failure lines are the desktop downloader's: one log line
// per failure naming the URL and the reason. Single-threaded: the browser fetches in the
// background, poll() collects what finished.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/services.h"
#include "platform/web/browser_pictures.h"

namespace platform {

struct WebDownloaderConfig {
  long total_timeout_ms = 0;  // 0: 20 s
  size_t max_bytes = 0;       // 0: 8 MiB
};

class WebDownloader : public engine::Downloader {
 public:
  WebDownloader(engine::Log& log, std::shared_ptr<BrowserPictures> pictures, WebDownloaderConfig config = {});
  // Drops what is still running.
  ~WebDownloader() override;
  WebDownloader(const WebDownloader&) = delete;
  WebDownloader& operator=(const WebDownloader&) = delete;

  // Starts a fetch; `done` runs from a later poll(), never from here.
  void fetch(const std::string& url, std::function<void(engine::DownloadResult)> done) override;
  // Moves fetches on (body fetched -> decoding -> done) and hands finished ones to their callbacks.
  void poll() override;
  // Fetches not handed out yet.
  size_t pending() const { return jobs_.size(); }

 private:
  struct Job {
    std::string url;
    std::function<void(engine::DownloadResult)> done;
    int fetching = 0;  // browser fetch id while the body comes
    int decoding = 0;  // browser decode id while the picture is decoded
    bool finished = false;
    engine::DownloadResult result{};
  };
  // Moves one job on; true once it is finished.
  bool advance(Job& job);

  engine::Log& log_;
  std::shared_ptr<BrowserPictures> pictures_;
  WebDownloaderConfig config_;
  std::vector<Job> jobs_;
  int next_id_ = 1;
};

}  // namespace platform
