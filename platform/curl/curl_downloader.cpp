#include "platform/curl/curl_downloader.h"

#include <curl/curl.h>

#include <filesystem>

namespace platform {
namespace {

struct Transfer {
  std::vector<uint8_t> body;
  size_t max_bytes = 0;
  bool too_large = false;
  const bool* stopping = nullptr;
  std::mutex* mutex = nullptr;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  size_t n = size * count;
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
  return *t.stopping ? 1 : 0;
}

std::string mib(size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

}  // namespace

CurlDownloader::CurlDownloader(engine::Log& log, std::shared_ptr<engine::PictureDecoder> pictures,
                               DownloaderConfig config)
    : log_(log), pictures_(std::move(pictures)), config_(config) {
  if (config_.connect_timeout_ms <= 0) config_.connect_timeout_ms = 5000;
  if (config_.total_timeout_ms <= 0) config_.total_timeout_ms = 20000;
  if (config_.max_bytes == 0) config_.max_bytes = size_t(8) * 1024 * 1024;
  if (config_.max_parallel <= 0) config_.max_parallel = 4;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  for (int i = 0; i < config_.max_parallel; ++i) workers_.emplace_back([this] { work(); });
}

CurlDownloader::~CurlDownloader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (std::thread& w : workers_) w.join();
  curl_global_cleanup();
}

void CurlDownloader::fetch(const std::string& url, std::function<void(engine::DownloadResult)> done) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({url, std::move(done), {}});
  }
  wake_.notify_one();
}

size_t CurlDownloader::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size() + running_ + finished_.size();
}

void CurlDownloader::poll() {
  std::vector<Job> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(finished_);
  }
  for (Job& job : ready) {
    if (!job.result.ok()) log_.write("download '" + job.url + "' failed: " + job.result.error, engine::Severity::warning);
    if (job.done) job.done(std::move(job.result));
  }
}

void CurlDownloader::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
    }
    // Nothing may escape the worker thread: it would end the program.
    try {
      run(job);
    } catch (const std::exception& e) {
      job.result = {nullptr, std::string("failed inside the downloader (") + e.what() + ")"};
    } catch (...) {
      job.result = {nullptr, "failed inside the downloader"};
    }
    std::lock_guard lock(mutex_);
    --running_;
    if (!stopping_) finished_.push_back(std::move(job));
  }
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
      engine::PictureResult d = pictures_->decode_file(job.url);
      r.texture = d.texture;
      r.error = d.texture ? std::string() : d.error;
      return;
    }
    case engine::DownloadKind::http:
      break;
  }
  std::vector<uint8_t> body;
  r.error = http_get(job.url, body);
  if (!r.error.empty()) return;
  // A fetched body becomes a picture here, named after the file the URL names.
  const std::string name = std::filesystem::path(job.url.substr(0, job.url.find_first_of("?#"))).stem().string();
  engine::PictureResult d = pictures_->decode(body, name);
  r.texture = d.texture;
  if (!d.texture) r.error = "not a picture (" + d.error + ")";
}

std::string CurlDownloader::http_get(const std::string& url, std::vector<uint8_t>& body) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return "libcurl could not start a transfer";
  Transfer t;
  t.max_bytes = config_.max_bytes;
  t.stopping = &stopping_;
  t.mutex = &mutex_;
  char curl_error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, config_.connect_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, config_.total_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(config_.max_bytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curl_error);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (t.too_large || rc == CURLE_FILESIZE_EXCEEDED) return "body larger than " + mib(config_.max_bytes);
  if (rc == CURLE_OPERATION_TIMEDOUT) return "timed out";
  if (rc == CURLE_UNSUPPORTED_PROTOCOL) return "refused: redirected to a scheme other than http or https";
  if (rc != CURLE_OK) return std::string(curl_error[0] ? curl_error : curl_easy_strerror(rc));
  if (status != 200) return "HTTP status " + std::to_string(status);
  body = std::move(t.body);
  return {};
}

}  // namespace platform
