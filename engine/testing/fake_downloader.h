#pragma once
// Downloader double: answers from a table of URLs; unknown URLs fail. Results are handed out on
// the next poll(), as a real backend does, never inside fetch().
#include <map>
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
    pending_.emplace_back(std::move(done), std::move(r));
  }
  void poll() override {
    auto ready = std::move(pending_);
    pending_.clear();
    for (auto& [done, r] : ready) done(std::move(r));
  }
  std::map<std::string, std::shared_ptr<Texture>> textures;
  std::vector<std::string> requested;

 private:
  std::vector<std::pair<std::function<void(DownloadResult)>, DownloadResult>> pending_;
};

}  // namespace engine
