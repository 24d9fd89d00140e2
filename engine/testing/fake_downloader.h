#pragma once
// Downloader double: answers from a table of URLs; unknown URLs fail. Results are handed out on
// the next poll(), as a real backend does, never inside fetch(); those of URLs in `held` wait
// until release() lets them go, so a test picks the order in which downloads finish.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/services.h"

namespace engine {

class FakeDownloader : public Downloader {
 public:
  void fetch(const std::string& url, std::function<void(DownloadResult)> done) override {
    requested.push_back(url);
    DownloadResult r;
    if (auto it = textures.find(url); it != textures.end()) r.texture = it->second;
    else r.error = "no such file: " + url;
    pending_.push_back({url, std::move(done), std::move(r)});
  }
  void poll() override {
    std::vector<Entry> ready, waiting;
    for (auto& e : pending_) (held.count(e.url) ? waiting : ready).push_back(std::move(e));
    pending_ = std::move(waiting);
    for (auto& e : ready) e.done(std::move(e.result));
  }
  // The held fetches of `url` finish at the next poll().
  void release(const std::string& url) { held.erase(url); }
  std::map<std::string, std::shared_ptr<Texture>> textures;
  std::set<std::string> held;
  std::vector<std::string> requested;

 private:
  struct Entry {
    std::string url;
    std::function<void(DownloadResult)> done;
    DownloadResult result;
  };
  std::vector<Entry> pending_;
};

}  // namespace engine
