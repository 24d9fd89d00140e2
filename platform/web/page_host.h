#pragma once
// The host the web player gets: the page's JavaScript host (page/host.js, window.cubepaintHost)
// answers the host contract as the desktop host does and shows the same stand-in ads, as HTML
// over the canvas. This side hands it its configuration and every call and query; its answers
// come back through window.cubepaint.post, into World::post_message, like a phone host's.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/services.h"

namespace platform {

struct PageHostConfig {
  std::optional<int32_t> ggtype{};    // answer to "getGGtype"; none = 1
  bool ggtype_fails = false;          // "getGGtype" fails instead
  std::optional<int32_t> language{};  // answer to "getLanguageType"; none = 2
  bool no_fill = false;               // reward videos fail with onVideoFailed; no self-ad descriptor
  bool domestic = false;              // a domestic build (regions CN, APP): the host speaks Chinese
  std::string streaming_assets{};     // where the self-ads' pictures are
};

class PageHost : public engine::HostBridge {
 public:
  // Starts the page host with `config`; a page without one fails every call (logged once).
  PageHost(engine::Log& log, PageHostConfig config);

  // Throws HostError with the page host's reason when it refuses the call.
  void call_static(std::string_view class_name, std::string_view method,
                   std::span<const engine::HostArg> args) override;
  int32_t query_int(std::string_view method) override;
};

// The interstitial-ad SDK of the web: the page host's card.
class PageInterstitial : public engine::InterstitialSdk {
 public:
  explicit PageInterstitial(engine::Log& log) : log_(log) {}
  void cache() override;
  void show() override;

 private:
  void request(const char* method);
  engine::Log& log_;
};

// The page host's configuration as JSON (what PageHost hands it).
std::string page_host_config(const PageHostConfig& config);

}  // namespace platform
