#pragma once
// engine::Downloader over libcurl: http and https URLs and plain file paths, handed back on the
// main thread in poll(). URLs are fetched by a few worker threads at once (so one slow URL holds
// up no other) and files by a worker of their own (so no file waits behind the network). Both
// queues are bounded, a fetch superseded in its lane is dropped, and decoded pictures not yet
// handed out are bounded in bytes. Every failure ends as a failed result and one log line naming
// the URL and the reason.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/picture.h"
#include "engine/services.h"

namespace platform {

struct DownloaderConfig {
  long connect_timeout_ms = 0;   // 0: 5 s
  long total_timeout_ms = 0;     // 0: 20 s
  size_t max_bytes = 0;          // 0: 8 MiB
  int max_parallel = 0;          // URL fetches running at once; 0: 4
  size_t max_queued = 0;         // URL fetches waiting to start, and file reads; 0: 32 of each
  // Decoded pictures not yet handed out, and those being decoded (counted at the decoder's
  // largest until done); 0: 256 MiB, and never less than one largest picture.
  size_t max_decoded_bytes = 0;
};

class CurlDownloader : public engine::Downloader {
 public:
  // Fetched bytes and file paths are decoded by `pictures`.
  CurlDownloader(engine::Log& log, std::shared_ptr<engine::PictureDecoder> pictures, DownloaderConfig config = {});
  // Aborts running transfers and joins the workers; callbacks not yet handed out are dropped.
  ~CurlDownloader() override;
  CurlDownloader(const CurlDownloader&) = delete;
  CurlDownloader& operator=(const CurlDownloader&) = delete;

  // Queues a fetch; `done` runs from a later poll(), never from here. A full queue drops its
  // oldest fetch (failed, with a log line).
  void fetch(const std::string& url, std::function<void(engine::DownloadResult)> done) override;
  // As fetch(); the lane's earlier fetches are dropped if waiting and stopped if running.
  void fetch_in_lane(const std::string& url, const std::string& lane,
                     std::function<void(engine::DownloadResult)> done) override;
  // Hands finished fetches to their callbacks and logs the failures (main thread).
  void poll() override;
  void finish_in_flight() override;
  // Fetches queued, running or waiting for poll().
  size_t pending() const;
  // Bytes of decoded pictures not yet handed out, with the reservations of decodes under way.
  size_t decoded_bytes() const;

 private:
  enum class Dropped { no, superseded, overflow };
  struct Job {
    std::string url;
    std::string lane;
    std::function<void(engine::DownloadResult)> done;
    engine::DownloadResult result;
    Dropped dropped = Dropped::no;
    std::shared_ptr<bool> superseded = std::make_shared<bool>(false);  // under mutex_
    size_t decoded_bytes = 0;  // of decoded_bytes_, given back when handed out
  };
  // Fetches of one kind and the workers that take them.
  struct Pool {
    std::deque<Job> queue;
    std::condition_variable wake;
    int workers = 0;
    int busy = 0;
  };
  void work(Pool& pool);
  void run(Job& job);
  // Decodes with room for one largest picture kept for it until its size is known.
  engine::PictureResult decode(Job& job, const std::function<engine::PictureResult()>& decoder);
  // The body at `url` into `body`; the reason when it can't be had, else empty.
  std::string http_get(const std::string& url, std::vector<uint8_t>& body, const std::shared_ptr<bool>& superseded);
  // Puts a fetch taken off a queue, or never queued, with the results (mutex_ held).
  void drop(Job job, Dropped why, std::string error);
  bool settled() const;  // nothing can finish before the next poll (mutex_ held)

  engine::Log& log_;
  std::shared_ptr<engine::PictureDecoder> pictures_;
  DownloaderConfig config_;
  mutable std::mutex mutex_;
  Pool network_, files_;
  std::vector<Job> finished_;
  // Lanes of the fetches running now, with their superseded flags.
  std::vector<std::pair<std::string, std::shared_ptr<bool>>> running_lanes_;
  size_t decoded_bytes_ = 0;
  int waiting_for_room_ = 0;
  std::condition_variable room_;     // decoded bytes were handed out
  std::condition_variable settled_;  // a fetch finished or began to wait for room
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace platform
