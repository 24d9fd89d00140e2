#pragma once
// The host a desktop player gets, in place of the phone's Java side: banner strip, interstitial
// card, full-screen and reward videos, native ad card, toasts, platform pages and the game centre,
// drawn as engine UI objects in a kept canvas above the game and timed in real time (headless
// runs behave the same). Answers reach the "ADManager" object through World::post_message, so
// they arrive in the next frame like a real host's callbacks. Another class, or a call or query
// outside the host contract (engine/host_contract.h), throws engine::HostError, as a JNI host would.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "engine/services.h"
#include "engine/world.h"
#include "platform/desktop_host/host_texts.h"

namespace platform {

struct DesktopHostConfig {
  std::string class_name{};           // the host class; "" = engine::kHostClass
  std::optional<int32_t> ggtype{};    // answer to "getGGtype"; none = 1
  bool ggtype_fails = false;          // "getGGtype" throws HostError instead
  std::optional<int32_t> language{};  // answer to "getLanguageType"; none = 2
  bool no_fill = false;               // reward videos fail with onVideoFailed; no self-ad descriptor
  float video_seconds = 0;            // reward / full-screen video length; 0 = 5 s
  float card_seconds = 0;             // interstitial card; 0 = 3 s
  float toast_seconds = 0;            // toast; 0 = 2 s
  float page_seconds = 0;             // platform pages close themselves; 0 = 8 s
  std::vector<std::string> self_ads{};  // native-image answers in turn; none = our games (self_ads.cpp)
  int sort_order = 0;                 // banner canvas; 0 = 1000 (above every game canvas); the other overlays +1
  std::function<void()> quit{};       // ends the program ("exitGame")
  bool domestic = false;              // a domestic build (regions CN, APP): the overlays speak Chinese
};

class DesktopHost : public engine::HostBridge {
 public:
  DesktopHost(engine::World& world, DesktopHostConfig config = {});

  // A static call of the host contract on the configured class; throws HostError for anything else.
  void call_static(std::string_view class_name, std::string_view method,
                   std::span<const engine::HostArg> args) override;
  // "getGGtype" and "getLanguageType"; throws HostError for anything else.
  int32_t query_int(std::string_view method) override;

  // Overlay of that name ("HostBanner", "HostInterstitial", "HostVideo", "HostNative", "HostPage",
  // "HostToast") while it is up, else nullptr.
  engine::SceneObject* overlay(std::string_view name) const;
  // Closes the reward video early, as the player's close button does (sends onVideoClose).
  void close_video();

 private:
  // The kept canvas for `layer`: 0 banner and native card, 1 everything drawn over them.
  engine::SceneObject& root(int layer = 1);
  engine::SceneObject& replace_overlay(const std::string& name);
  void send(std::string method, engine::MethodArg arg = std::nullopt);
  void show_banner();
  void show_card();
  void show_video(bool reward);
  void show_native(int32_t x, int32_t y, int32_t size);
  void show_page(const std::string& title, const std::string& body);
  void show_toast(const std::string& text);
  // `text` in the host's language.
  std::string say(const HostText& text, std::string_view number = {}) const {
    return platform::say(text, config_.domestic, number);
  }
  // The next self-ad descriptor in turn, or none (no fill).
  engine::MethodArg next_self_ad();

  engine::World& world_;
  DesktopHostConfig config_;
  engine::ObjectRef roots_[2];
  size_t self_ads_sent_ = 0;
  std::string advertised_;  // the game of the last self-ad sent
};

}  // namespace platform
