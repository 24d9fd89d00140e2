/*
 * Turns the game's static host calls and integer queries into overlays, messages and fixed
 * answers. call_static checks the class name, then the host contract, and only then picks the
 * action by method name. Overlays are children of two canvases that root() makes on first use, and
 * overlay() finds them again by name, so the object tree itself records what is up. Replies go
 * through send(), which checks them against the contract and posts them to the world rather than
 * calling the game directly.
 */
#include "platform/desktop_host/desktop_host.h"

#include <utility>

#include "engine/host_contract.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "platform/desktop_host/overlay_timer.h"
#include "platform/desktop_host/self_ads.h"

namespace platform {

namespace {

// args[i] has no bounds check and std::get throws std::bad_variant_access on another type, so both
// helpers are for arguments that have already passed check_host_call.
int32_t int_at(std::span<const engine::HostArg> args, size_t i) { return std::get<int32_t>(args[i]); }
std::string text_at(std::span<const engine::HostArg> args, size_t i) {
  return std::get<std::optional<std::string>>(args[i]).value_or("");
}

}  // namespace

DesktopHost::DesktopHost(engine::World& world, DesktopHostConfig config) : world_(world), config_(std::move(config)) {
  if (config_.class_name.empty()) config_.class_name = engine::kHostClass;
}

int32_t DesktopHost::query_int(std::string_view method) {
  engine::check_host_query(method);
  if (method == "getGGtype") {
    if (config_.ggtype_fails) throw engine::HostError("getGGtype failed: the desktop host was told to fail it");
    return config_.ggtype.value_or(1);
  }
  if (method == "getLanguageType") return config_.language.value_or(2);
  throw engine::HostError("the desktop host has no answer to '" + std::string(method) + "'");
}

void DesktopHost::call_static(std::string_view class_name, std::string_view method,
                              std::span<const engine::HostArg> args) {
  if (class_name != config_.class_name) throw engine::HostError("no host class '" + std::string(class_name) + "'");
  engine::check_host_call(method, args);

  if (method == "showBanner") {
    show_banner();
  } else if (method == "hideBanner") {
    if (auto* b = overlay("HostBanner")) world_.destroy(*b);
  } else if (method == "showInsert" || method == "showInsertIdIndex" || method == "showInsertId" ||
             method == "showInsertSzie") {
    show_card();
  } else if (method == "FullScreenVideo") {
    show_video(false);
  } else if (method == "showVideo") {
    show_video(true);
  } else if (method == "showNative") {
    show_native(int_at(args, 0), int_at(args, 1), int_at(args, 2));
  } else if (method == "hideNative") {
    if (auto* n = overlay("HostNative")) world_.destroy(*n);
  } else if (method == "showNativeImage_self" || method == "showNativeImage_selfId") {
    send("onRetrurnBtnStr", next_self_ad());
  } else if (method == "nativeImageBtnClicked_self") {
    // advertised_ is set only when a shipped self-ad is handed out; before that, or with
    // descriptors from the config, the toast uses the general wording.
    show_toast(say(host_text::opening_game, advertised_.empty() ? say(host_text::advertised_game) : advertised_));
  } else if (method == "enterVivoGameCenter") {
    show_page(say(host_text::game_centre), say(host_text::game_centre_body));
    send("enterVivoGameCenterSucccess");
  } else if (method == "yszc") {
    show_page(say(host_text::privacy), say(host_text::privacy_body));
  } else if (method == "more") {
    show_page(say(host_text::more_games), say(host_text::more_games_body));
  } else if (method == "slts") {
    // The first argument fills the "{}": 12 gives "Suitable for players aged 12 and over." A null
    // or empty second argument adds no line.
    std::string body = say(host_text::age_rating_body, std::to_string(int_at(args, 0)));
    if (auto& content = std::get<std::optional<std::string>>(args[1]); content && !content->empty())
      body += "\n" + *content;
    show_page(say(host_text::age_rating), body);
  } else if (method == "androidToast") {
    show_toast(text_at(args, 0));
  } else if (method == "exitGame") {
    if (config_.quit) {
      config_.quit();
    } else {
      world_.log().write("desktop host: exitGame ignored, the program gave no way to quit");
    }
  } else if (method != "onEvent") {  // events are only logged (by the host log)
    throw engine::HostError("the desktop host does not handle '" + std::string(method) + "'");
  }
}

// Takes ads in rotation by a running count: with three configured descriptors the fifth call has n
// = 4 and gives index 1. No fill returns before the count moves, so it uses up no turn.
engine::MethodArg DesktopHost::next_self_ad() {
  if (config_.no_fill) return std::nullopt;
  const size_t n = self_ads_sent_++;
  if (!config_.self_ads.empty()) return config_.self_ads[n % config_.self_ads.size()];
  SelfAd ad = shipped_self_ad(n, world_.resources().streaming_assets_path(), config_.domestic);
  advertised_ = ad.game;
  return ad.descriptor;
}

void DesktopHost::send(std::string method, engine::MethodArg arg) {
  engine::check_host_message(method, arg);
  world_.post_message(std::string(engine::kHostMessageTarget), std::move(method), std::move(arg));
}

// Reuses the layer's canvas until it is gone or about to be destroyed, then makes a new one, so
// callers must not keep the reference for later frames.
engine::SceneObject& DesktopHost::root(int layer) {
  if (auto* r = roots_[layer].get(); r && !r->destroy_pending()) return *r;
  auto& r = world_.create(layer == 0 ? "DesktopHostAds" : "DesktopHost");
  r.add<engine::RectElement>([](engine::RectElement& e) {
    e.anchor_min = {0, 0};
    e.anchor_max = {1, 1};
    e.size = {0, 0};
  });
  r.add<engine::Canvas>([&](engine::Canvas& c) {
    // 0 stands for 1000, so layer 0 sorts at 1000 and layer 1 at 1001 by default; a configured 50
    // gives 50 and 51.
    c.sort_order = (config_.sort_order ? config_.sort_order : 1000) + layer;
  });
  world_.keep_across_scenes(r);
  roots_[layer] = &r;
  return r;
}

// Looks at direct children only and skips those waiting to be destroyed, so a replaced overlay is
// not found in place of its successor.
engine::SceneObject* DesktopHost::overlay(std::string_view name) const {
  for (const engine::ObjectRef& root : roots_) {
    engine::SceneObject* r = root.get();
    for (size_t i = 0; r && i < r->child_count(); ++i) {
      engine::SceneObject* c = r->child(i);
      if (c->name() == name && !c->destroy_pending()) return c;
    }
  }
  return nullptr;
}

engine::SceneObject& DesktopHost::replace_overlay(const std::string& name) {
  if (auto* old = overlay(name)) world_.destroy(*old);
  return engine::ui::fill(world_, root(), name);
}

}  // namespace platform
