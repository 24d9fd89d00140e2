/*
 * Runs each download as a job that poll() moves from fetching to decoding to finished, and then
 * hands to its callback. fetch() settles refused URLs and file paths on the spot but queues them
 * all the same, so their callbacks wait for poll() too. A job holds a browser fetch id or a decode
 * id, one at a time, and 0 means none; the destructor uses these to drop what is still running.
 */
#include "platform/web/web_downloader.h"

#include <filesystem>
#include <new>
#include <vector>

#include "platform/web/js_text.h"

extern "C" {
void cpweb_fetch_start(int id, const char* url, double max_bytes, double timeout_ms);
int cpweb_fetch_state(int id, int32_t* size);
char* cpweb_fetch_error(int id);
void cpweb_fetch_take(int id, uint8_t* dst);
void cpweb_fetch_drop(int id);
}

namespace platform {
namespace {

// Whole MiB, rounded down: 8388608 bytes give "8 MiB".
std::string mib(size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

// The name of the picture a URL names: its file stem.
std::string picture_name(const std::string& url) {
  // The query and fragment are cut first, as a slash or dot in them would change the stem:
  // "pics/cat.png?v=1.2" gives "cat".
  return std::filesystem::path(url.substr(0, url.find_first_of("?#"))).stem().string();
}

}  // namespace

WebDownloader::WebDownloader(engine::Log& log, std::shared_ptr<BrowserPictures> pictures, WebDownloaderConfig config)
    : log_(log), pictures_(std::move(pictures)), config_(config) {
  if (config_.total_timeout_ms <= 0) config_.total_timeout_ms = 20000;
  if (config_.max_bytes == 0) config_.max_bytes = size_t(8) * 1024 * 1024;
}

// Jobs still queued are let go without a call to their callbacks.
WebDownloader::~WebDownloader() {
  for (Job& job : jobs_) {
    if (job.fetching) cpweb_fetch_drop(job.fetching);
    if (job.decoding) pictures_->drop(job.decoding);
  }
}

void WebDownloader::fetch(const std::string& url, std::function<void(engine::DownloadResult)> done) {
  Job job{url, std::move(done)};
  engine::DownloadResult& r = job.result;
  switch (engine::download_kind(url)) {
    case engine::DownloadKind::refused:
      r.error = "refused: only http, https and file paths are fetched";
      job.finished = true;
      break;
    case engine::DownloadKind::file_path: {
      // Files keep to the downloads' cap; the pictures read them and say why when they can't.
      std::error_code ec;
      auto size = std::filesystem::file_size(url, ec);
      if (!ec && size > config_.max_bytes) {
        r.error = "file larger than " + mib(config_.max_bytes);
      } else {
        engine::PictureResult d = pictures_->read_file(url);
        r.texture = d.texture;
        r.error = d.texture ? std::string() : d.error;
      }
      job.finished = true;
      break;
    }
    case engine::DownloadKind::http:
      // Ids start at 1, which leaves 0 free to mean that no fetch is running.
      job.fetching = next_id_++;
      cpweb_fetch_start(job.fetching, url.c_str(), double(config_.max_bytes), double(config_.total_timeout_ms));
      break;
  }
  jobs_.push_back(std::move(job));
}

bool WebDownloader::advance(Job& job) {
  if (job.finished) return true;
  engine::DownloadResult& r = job.result;
  if (job.fetching) {
    int32_t size = 0;
    const int state = cpweb_fetch_state(job.fetching, &size);
    if (state == 0) return false;
    // The job gives up the id at once, so from here each way out has to take the body or drop the
    // fetch itself.
    const int id = std::exchange(job.fetching, 0);
    if (state < 0) {
      r.error = take_js_text(cpweb_fetch_error(id));
      cpweb_fetch_drop(id);
      return job.finished = true;
    }
    std::string why;
    // The body can be as large as max_bytes. Running out of memory fails this one download and
    // leaves the other jobs going.
    try {
      std::vector<uint8_t> body(static_cast<size_t>(size));
      cpweb_fetch_take(id, body.data());
      job.decoding = pictures_->start_decode(body, why);
    } catch (const std::bad_alloc&) {
      cpweb_fetch_drop(id);
      why = "out of memory";
    }
    // A decode id of 0 means the picture was turned down before decoding began, with the reason in
    // why.
    if (!job.decoding) {
      r.error = "not a picture (" + why + ")";
      return job.finished = true;
    }
  }
  // Reached straight after a fetch or on later polls, when only decoding is set. An empty optional
  // means the browser is still at work, so the job keeps its id and waits.
  std::optional<engine::PictureResult> d = pictures_->finish_decode(job.decoding, picture_name(job.url));
  if (!d) return false;
  job.decoding = 0;
  r.texture = d->texture;
  if (!d->texture) r.error = "not a picture (" + d->error + ")";
  return job.finished = true;
}

void WebDownloader::poll() {
  // Finished jobs leave jobs_ before any callback runs, because a callback may call fetch(), which
  // adds to jobs_ and could move its elements. A job added that way waits for the next poll.
  std::vector<Job> ready;
  for (size_t i = 0; i < jobs_.size();) {
    if (advance(jobs_[i])) {
      ready.push_back(std::move(jobs_[i]));
      // The next job slides into place i, so i stays. Erasing keeps the order, and callbacks run
      // in the order of their fetches.
      jobs_.erase(jobs_.begin() + long(i));
    } else {
      ++i;
    }
  }
  for (Job& job : ready) {
    if (!job.result.ok()) log_.write("download '" + job.url + "' failed: " + job.result.error, engine::Severity::warning);
    if (job.done) job.done(std::move(job.result));
  }
}

}  // namespace platform
