/*
 * Fetches pictures on worker threads and hands the results back on the thread that calls poll.
 * fetch_in_lane queues a job for the network pool or the single file worker; work takes it, run
 * fetches and decodes it, and the finished job waits until poll calls its callback. One mutex
 * guards the queues, flags and byte counts. Decoded pictures count against a memory limit until
 * poll hands them over, so workers can stall when poll is not called. A newer fetch in the same
 * lane replaces older ones, whether queued, running or finished but not yet stored.
 */
#include "platform/curl/curl_downloader.h"

#include <curl/curl.h>

#include <filesystem>

#include "engine/printable.h"

namespace platform {
namespace {

// State of one http_get call, reached by both libcurl callbacks. The pointers borrow flags that
// other threads change, so they are read under *mutex and must outlive the transfer.
struct Transfer {
  std::vector<uint8_t> body;
  size_t max_bytes = 0;
  bool too_large = false;
  const bool* stopping = nullptr;
  const bool* superseded = nullptr;
  std::mutex* mutex = nullptr;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  size_t n = size * count;
  // Checked before copying, so the body does not grow past the cap even when the server declares
  // no length or a wrong one.
  if (t.body.size() + n > t.max_bytes) {
    t.too_large = true;
    return 0;  // aborts the transfer
  }
  t.body.insert(t.body.end(), data, data + n);
  return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  std::lock_guard lock(*t.mutex);
  // A nonzero return makes libcurl abort, which lets shutdown or a newer fetch end a running
  // transfer before its timeout.
  return *t.stopping || *t.superseded ? 1 : 0;
}

std::string mib(size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

constexpr const char* kSuperseded = "superseded by a newer fetch of its lane";

}  // namespace

CurlDownloader::CurlDownloader(engine::Log& log, std::shared_ptr<engine::PictureDecoder> pictures,
                               DownloaderConfig config)
    : log_(log), pictures_(std::move(pictures)), config_(config) {
  if (config_.connect_timeout_ms <= 0) config_.connect_timeout_ms = 5000;
  if (config_.total_timeout_ms <= 0) config_.total_timeout_ms = 20000;
  if (config_.max_bytes == 0) config_.max_bytes = size_t(8) * 1024 * 1024;
  if (config_.max_parallel <= 0) config_.max_parallel = 4;
  if (config_.max_queued == 0) config_.max_queued = 32;
  if (config_.max_decoded_bytes == 0) config_.max_decoded_bytes = size_t(256) * 1024 * 1024;
  // The limit must hold at least one picture of the largest size, or the wait in decode could not
  // end even with nothing stored. With a limit of 256 MiB and a largest picture of 400 MiB, it
  // becomes 400 MiB.
  config_.max_decoded_bytes = std::max(config_.max_decoded_bytes, pictures_->max_decoded_bytes());
  // Must come before the workers start, since they create curl handles.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  network_.workers = config_.max_parallel;
  files_.workers = 1;
  for (int i = 0; i < network_.workers; ++i) workers_.emplace_back([this] { work(network_); });
  workers_.emplace_back([this] { work(files_); });
}

CurlDownloader::~CurlDownloader() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that a worker about to sleep cannot miss it. Jobs still queued are
    // discarded without calling their callbacks.
    stopping_ = true;
    network_.queue.clear();
    files_.queue.clear();
  }
  network_.wake.notify_all();
  files_.wake.notify_all();
  // Wakes workers waiting in decode for memory; without it the joins below could hang.
  room_.notify_all();
  // Transfers are cut short through on_progress, but a decode under way is waited for. Curl is
  // cleaned up only after no worker can be using it.
  for (std::thread& w : workers_) w.join();
  curl_global_cleanup();
}

void CurlDownloader::fetch(const std::string& url, std::function<void(engine::DownloadResult)> done) {
  fetch_in_lane(url, {}, std::move(done));
}

void CurlDownloader::fetch_in_lane(const std::string& url, const std::string& lane,
                                   std::function<void(engine::DownloadResult)> done) {
  // Refusals are answered by the file worker at once: they wait for nothing.
  Pool& pool = engine::download_kind(url) == engine::DownloadKind::http ? network_ : files_;
  {
    std::lock_guard lock(mutex_);
    // An empty lane name replaces nothing. Both pools are searched because one lane may mix web
    // addresses and file paths.
    if (!lane.empty()) {
      for (Pool* p : {&network_, &files_}) {
        for (auto it = p->queue.begin(); it != p->queue.end();) {
          if (it->lane != lane) {
            ++it;
            continue;
          }
          drop(std::move(*it), Dropped::superseded, kSuperseded);
          it = p->queue.erase(it);
        }
      }
      // A running job can't be taken from its worker, so only its flag is raised; the transfer,
      // decode and work check it and the worker drops the job itself.
      for (auto& [running, superseded] : running_lanes_)
        if (running == lane) *superseded = true;
    }
    // The limit applies to each pool separately and counts waiting jobs, not running ones. The
    // newest fetch is always accepted, at the cost of the oldest.
    if (pool.queue.size() >= config_.max_queued) {
      drop(std::move(pool.queue.front()), Dropped::overflow,
           std::to_string(pool.queue.size()) + " fetches were waiting already; the oldest goes");
      pool.queue.pop_front();
    }
    Job job;
    job.url = url;
    job.lane = lane;
    job.done = std::move(done);
    pool.queue.push_back(std::move(job));
  }
  pool.wake.notify_one();
}

// Call with mutex_ held. A dropped job still goes through finished_, so its callback runs in poll
// with an error and no picture.
void CurlDownloader::drop(Job job, Dropped why, std::string error) {
  job.dropped = why;
  job.result = {nullptr, std::move(error)};
  finished_.push_back(std::move(job));
}

size_t CurlDownloader::pending() const {
  std::lock_guard lock(mutex_);
  return network_.queue.size() + files_.queue.size() + size_t(network_.busy + files_.busy) + finished_.size();
}

size_t CurlDownloader::decoded_bytes() const {
  std::lock_guard lock(mutex_);
  return decoded_bytes_;
}

void CurlDownloader::poll() {
  std::vector<Job> ready;
  {
    std::lock_guard lock(mutex_);
    // Swapping the list out lets the callbacks run without the lock, so a callback may start
    // another fetch without deadlock. Jobs finished meanwhile wait for the next poll.
    ready.swap(finished_);
    // The bytes stop counting at the hand-over, even if the receiver keeps the texture; room_ is
    // then signalled so stalled decodes can go on.
    for (const Job& job : ready) decoded_bytes_ -= job.decoded_bytes;
  }
  room_.notify_all();
  for (Job& job : ready) {
    const std::string url = engine::printable(job.url, engine::kLoggedTextBytes);
    const std::string why = engine::printable(job.result.error, engine::kLoggedTextBytes);
    if (job.dropped == Dropped::superseded) log_.write("download '" + url + "' dropped: " + why);
    else if (job.dropped == Dropped::overflow) log_.write("download '" + url + "' dropped: " + why, engine::Severity::warning);
    else if (!job.result.ok()) log_.write("download '" + url + "' failed: " + why, engine::Severity::warning);
    if (job.done) job.done(std::move(job.result));
  }
}

// Call with mutex_ held. True when no worker can go further until poll frees memory: each busy one
// waits in decode, and any queued job has no idle worker. Four network workers all waiting with
// three jobs queued count as settled, so finish_in_flight returns instead of blocking its caller,
// who may be the one to poll.
bool CurlDownloader::settled() const {
  const int busy = network_.busy + files_.busy;
  auto stuck = [](const Pool& p) { return p.queue.empty() || p.busy == p.workers; };
  return busy == waiting_for_room_ && stuck(network_) && stuck(files_);
}

void CurlDownloader::finish_in_flight() {
  std::unique_lock lock(mutex_);
  settled_.wait(lock, [&] { return settled(); });
}

void CurlDownloader::work(Pool& pool) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      pool.wake.wait(lock, [&] { return stopping_ || !pool.queue.empty(); });
      if (stopping_) return;
      job = std::move(pool.queue.front());
      pool.queue.pop_front();
      // Raised under the same lock as the removal from the queue, so pending and settled don't
      // miss a job between the two.
      ++pool.busy;
      if (!job.lane.empty()) running_lanes_.emplace_back(job.lane, job.superseded);
    }
    // Nothing may escape the worker thread: it would end the program.
    try {
      run(job);
    } catch (const std::exception& e) {
      job.result = {nullptr, std::string("failed inside the downloader (") + e.what() + ")"};
    } catch (...) {
      job.result = {nullptr, "failed inside the downloader"};
    }
    {
      std::lock_guard lock(mutex_);
      --pool.busy;
      // Matches the flag's address, not the lane name, because an older job of the same lane may
      // still be running beside its successor.
      std::erase_if(running_lanes_, [&](const auto& r) { return r.second == job.superseded; });
      if (*job.superseded || stopping_) {
        // Nobody will show it: its bytes go now.
        decoded_bytes_ -= job.decoded_bytes;
        job.decoded_bytes = 0;
        job.result.texture.reset();
      }
      // drop moves the job away, so it comes last. A job that ends during shutdown without being
      // replaced is discarded and its callback is not called.
      if (*job.superseded) drop(std::move(job), Dropped::superseded, kSuperseded);
      else if (!stopping_) finished_.push_back(std::move(job));
    }
    room_.notify_all();
    settled_.notify_all();
  }
}

// Runs decoder within the memory limit. The size is unknown beforehand, so the largest possible is
// reserved first and corrected afterwards: with 100 MiB stored and a largest of 64, the count
// rises to 164, then falls to 116 for a picture of 16.
engine::PictureResult CurlDownloader::decode(Job& job, const std::function<engine::PictureResult()>& decoder) {
  const size_t largest = pictures_->max_decoded_bytes();
  {
    std::unique_lock lock(mutex_);
    ++waiting_for_room_;
    // This wait may be what makes settled true, so its waiters must look again.
    settled_.notify_all();
    room_.wait(lock, [&] { return stopping_ || *job.superseded || decoded_bytes_ + largest <= config_.max_decoded_bytes; });
    --waiting_for_room_;
    if (stopping_ || *job.superseded) return {nullptr, kSuperseded};
    decoded_bytes_ += largest;
  }
  engine::PictureResult r;
  try {
    r = decoder();
  } catch (...) {
    std::lock_guard lock(mutex_);
    // Gives the reservation back; otherwise each throwing decoder would shrink the limit for good.
    decoded_bytes_ -= largest;
    throw;
  }
  const size_t bytes = r.texture ? r.texture->rgba().size() : 0;
  {
    std::lock_guard lock(mutex_);
    decoded_bytes_ = decoded_bytes_ - largest + bytes;
    job.decoded_bytes = bytes;
  }
  room_.notify_all();
  return r;
}

void CurlDownloader::run(Job& job) {
  engine::DownloadResult& r = job.result;
  switch (engine::download_kind(job.url)) {
    case engine::DownloadKind::refused:
      r.error = "refused: only http, https and file paths are fetched";
      return;
    case engine::DownloadKind::file_path: {
      // Files keep to the downloads' cap; the decoder reads them and says why when it can't.
      std::error_code ec;
      auto size = std::filesystem::file_size(job.url, ec);
      if (!ec && size > config_.max_bytes) {
        r.error = "file larger than " + mib(config_.max_bytes);
        return;
      }
      engine::PictureResult d = decode(job, [&] { return pictures_->decode_file(job.url); });
      r.texture = d.texture;
      r.error = d.texture ? std::string() : d.error;
      return;
    }
    case engine::DownloadKind::http:
      break;
  }
  std::vector<uint8_t> body;
  r.error = http_get(job.url, body, job.superseded);
  if (!r.error.empty()) return;
  // A fetched body becomes a picture here, named after the file the URL names.
  const std::string name = std::filesystem::path(job.url.substr(0, job.url.find_first_of("?#"))).stem().string();
  engine::PictureResult d = decode(job, [&] { return pictures_->decode(body, name); });
  r.texture = d.texture;
  if (!d.texture) r.error = "not a picture (" + d.error + ")";
}

// Returns an empty string on success and the reason otherwise; body is filled only on success. It
// blocks its worker for at most the total timeout.
std::string CurlDownloader::http_get(const std::string& url, std::vector<uint8_t>& body,
                                     const std::shared_ptr<bool>& superseded) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return "libcurl could not start a transfer";
  Transfer t;
  t.max_bytes = config_.max_bytes;
  t.stopping = &stopping_;
  t.superseded = superseded.get();
  t.mutex = &mutex_;
  char curl_error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects need their own limit, or a reply could lead to another scheme.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for timeouts, which do not suit a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, config_.connect_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, config_.total_timeout_ms);
  // Refuses early when the server declares the length; on_body covers replies that don't.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(config_.max_bytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  // Progress calls are off by default; without this on_progress would not run.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curl_error);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  // Read before the handle is cleaned up; it stays 0 when no status arrived.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // Comes first because an abort from on_body reaches rc as a mere write error, which would hide
  // the reason.
  if (t.too_large || rc == CURLE_FILESIZE_EXCEEDED) return "body larger than " + mib(config_.max_bytes);
  if (rc == CURLE_OPERATION_TIMEDOUT) return "timed out";
  // libcurl says "unsupported protocol" both for a redirect we refuse and for a reply that is
  // not HTTP at all (no status line: HTTP/0.9, another protocol's greeting).
  if (rc == CURLE_UNSUPPORTED_PROTOCOL && status >= 300 && status < 400)
    return "refused: redirected to a scheme other than http or https";
  if (rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_WEIRD_SERVER_REPLY)
    return std::string("the reply is not HTTP (") + (curl_error[0] ? curl_error : curl_easy_strerror(rc)) + ")";
  if (rc != CURLE_OK) return std::string(curl_error[0] ? curl_error : curl_easy_strerror(rc));
  // After redirects this is the last reply's status. Other success codes, such as 204, also count
  // as failures.
  if (status != 200) return "HTTP status " + std::to_string(status);
  body = std::move(t.body);
  return {};
}

}  // namespace platform
