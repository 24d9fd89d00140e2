#include "platform/desktop_host/desktop_host.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/object.h"
#include "engine/ui.h"
#include "platform/desktop_host/overlay_escape.h"
#include "engine/ui_parts.h"
#include "platform/desktop_host/overlay_timer.h"

namespace platform {

namespace {

using engine::Color;
using engine::Vec2;

constexpr std::string_view kDefaultClass = "com.game.common.CorvexMainActivity";
constexpr Color kInk{0.13f, 0.16f, 0.22f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kTeal{0.16f, 0.62f, 0.56f, 1};
constexpr Color kDim{0.04f, 0.05f, 0.08f, 0.86f};

// Argument lists of the host's static methods: 'i' an int, 's' a string (may be null).
struct Signature {
  std::string_view method;
  std::string_view args;
};
constexpr std::array<Signature, 20> kMethods = {{
    {"showBanner", ""},          {"hideBanner", ""},       {"showInsert", ""},
    {"FullScreenVideo", ""},     {"showVideo", ""},        {"hideNative", ""},
    {"showNativeImage_self", ""}, {"nativeImageBtnClicked_self", ""}, {"enterVivoGameCenter", ""},
    {"yszc", ""},                {"more", ""},             {"exitGame", ""},
    {"showInsertIdIndex", "i"},  {"showInsertId", "s"},    {"showInsertSzie", "i"},
    {"showNative", "iii"},       {"showNativeImage_selfId", "sssi"}, {"onEvent", "s"},
    {"androidToast", "s"},       {"slts", "is"},
}};

std::string signature_of(std::span<const engine::HostArg> args) {
  std::string s;
  for (auto& a : args) s += std::holds_alternative<int32_t>(a) ? 'i' : 's';
  return s;
}

int32_t int_at(std::span<const engine::HostArg> args, size_t i) { return std::get<int32_t>(args[i]); }
std::string text_at(std::span<const engine::HostArg> args, size_t i) {
  return std::get<std::optional<std::string>>(args[i]).value_or("");
}

}  // namespace

DesktopHost::DesktopHost(engine::World& world, DesktopHostConfig config) : world_(world), config_(std::move(config)) {
  if (config_.class_name.empty()) config_.class_name = kDefaultClass;
}

int32_t DesktopHost::query_int(std::string_view method) {
  if (method == "getGGtype") {
    if (config_.ggtype_fails) throw engine::HostError("getGGtype failed: the desktop host was told to fail it");
    return config_.ggtype.value_or(1);
  }
  if (method == "getLanguageType") return config_.language.value_or(2);
  throw engine::HostError("no activity method '" + std::string(method) + "' returning int");
}

void DesktopHost::call_static(std::string_view class_name, std::string_view method,
                              std::span<const engine::HostArg> args) {
  if (class_name != config_.class_name) throw engine::HostError("no host class '" + std::string(class_name) + "'");
  auto it = std::find_if(kMethods.begin(), kMethods.end(), [&](const Signature& s) { return s.method == method; });
  if (it == kMethods.end() || it->args != signature_of(args))
    throw engine::HostError("no static method '" + std::string(method) + "(" + signature_of(args) + ")' on '" +
                            std::string(class_name) + "'");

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
    send("onRetrurnBtnStr",
         config_.self_ad.empty() ? engine::MethodArg(std::nullopt) : engine::MethodArg(config_.self_ad));
  } else if (method == "nativeImageBtnClicked_self") {
    show_toast("Opening the advertised game (desktop: nothing to open)");
  } else if (method == "enterVivoGameCenter") {
    show_page("Game centre", "Welcome to the game centre.\nYour visit today has been recorded.");
    send("enterVivoGameCenterSucccess");
  } else if (method == "yszc") {
    show_page("Privacy policy",
              "cubepaint keeps your progress on this computer only.\nNo personal data is collected or sent.");
  } else if (method == "more") {
    show_page("More games", "Sky Garden  -  grow a floating island\nTile Tide  -  a calm matching puzzle");
  } else if (method == "slts") {
    std::string body = "Suitable for players aged " + std::to_string(int_at(args, 0)) + " and over.";
    if (auto& content = std::get<std::optional<std::string>>(args[1]); content && !content->empty())
      body += "\n" + *content;
    show_page("Age rating", body);
  } else if (method == "androidToast") {
    show_toast(text_at(args, 0));
  } else if (method == "exitGame") {
    if (config_.quit) {
      config_.quit();
    } else {
      world_.log().write("desktop host: exitGame ignored, the program gave no way to quit");
    }
  }
  // "onEvent": events are only logged (by the host log).
}

void DesktopHost::send(std::string method, engine::MethodArg arg) {
  world_.post_message("ADManager", std::move(method), std::move(arg));
}

engine::SceneObject& DesktopHost::root(int layer) {
  if (auto* r = roots_[layer].get(); r && !r->destroy_pending()) return *r;
  auto& r = world_.create(layer == 0 ? "DesktopHostAds" : "DesktopHost");
  r.add<engine::RectElement>([](engine::RectElement& e) {
    e.anchor_min = {0, 0};
    e.anchor_max = {1, 1};
    e.size = {0, 0};
  });
  r.add<engine::Canvas>([&](engine::Canvas& c) {
    c.sort_order = (config_.sort_order ? config_.sort_order : 1000) + layer;
  });
  if (layer == 1) r.add<OverlayEscape>();
  world_.keep_across_scenes(r);
  roots_[layer] = &r;
  return r;
}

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

void DesktopHost::show_banner() {
  if (overlay("HostBanner")) return;
  auto& w = world_;
  auto& banner = engine::ui::box(w, root(0), "HostBanner", {0, 0}, {1, 0}, {0, 90});
  banner.get<engine::RectElement>()->pivot = {0.5f, 0};
  engine::ui::image(banner, {0.99f, 0.93f, 0.72f, 0.97f});
  auto& tag = engine::ui::box(w, banner, "Tag", {0, 1}, {0, 1}, {44, 22}, {26, -13});
  engine::ui::image(tag, {0, 0, 0, 0.45f}, false);
  engine::ui::label(w, tag, "Ad", 16, kWhite);
  auto& icon = engine::ui::box(w, banner, "Icon", {0, 0.5f}, {0, 0.5f}, {64, 64}, {90, 0});
  engine::ui::image(icon, {0.42f, 0.66f, 0.32f, 1}, false);
  auto& title = engine::ui::box(w, banner, "Title", {0, 0.5f}, {1, 0.5f}, {-400, 60}, {40, 0});
  engine::ui::label(w, title, "Tile Tide - a calm matching puzzle. Free to play!", 28, kInk);
  engine::ui::button(w, banner, "Get", "Get", {1, 0.5f}, {130, 56}, {-90, 0}, kTeal,
                  [this] { show_toast("Tile Tide is a made-up game: nothing to install"); });
}

void DesktopHost::show_card() {
  if (overlay("HostInterstitial")) {
    world_.log().write("desktop host: interstitial not shown, one is up");
    return;
  }
  auto& w = world_;
  auto& page = engine::ui::fill(w, root(), "HostInterstitial");
  engine::ui::image(page, kDim);
  auto& card = engine::ui::box(w, page, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {720, 480});
  engine::ui::image(card, {0.99f, 0.98f, 0.95f, 1});
  auto& art = engine::ui::box(w, card, "Art", {0, 1}, {1, 1}, {-40, 250}, {0, -145});
  engine::ui::image(art, {0.62f, 0.78f, 0.93f, 1});
  for (int i = 0; i < 5; ++i) {
    auto& tile = engine::ui::box(w, art, "Tile", {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80}, {float(i - 2) * 100, 0});
    static const Color tiles[] = {{0.9f, 0.4f, 0.4f, 1}, {0.96f, 0.75f, 0.3f, 1}, {0.4f, 0.7f, 0.45f, 1},
                                  {0.35f, 0.55f, 0.85f, 1}, {0.65f, 0.45f, 0.8f, 1}};
    engine::ui::image(tile, tiles[i], false);
  }
  engine::ui::label(w, engine::ui::box(w, card, "Title", {0, 0}, {1, 0}, {-40, 60}, {0, 170}), "Tile Tide", 44, kInk);
  engine::ui::label(w, engine::ui::box(w, card, "Pitch", {0, 0}, {1, 0}, {-40, 40}, {0, 120}),
                 "A calm matching puzzle for rainy afternoons.", 24, {0.3f, 0.35f, 0.4f, 1});
  engine::ObjectRef self = &page;
  auto close = [this, self] {
    if (auto* p = self.get()) world_.destroy(*p);
  };
  engine::ui::button(w, card, "Close", "X", {1, 1}, {52, 52}, {-36, -36}, {0.15f, 0.15f, 0.18f, 0.85f}, close);
  auto& countdown = engine::ui::box(w, page, "Countdown", {1, 0}, {1, 0}, {260, 40}, {-150, 40});
  auto& text = engine::ui::label(w, countdown, "", 22, {1, 1, 1, 0.85f});
  page.add<OverlayTimer>([&](OverlayTimer& t) {
    t.remaining = config_.card_seconds > 0 ? config_.card_seconds : 3;
    t.countdown = &text;
    t.countdown_prefix = "Closes in ";
    t.on_escape = close;
  });
}

void DesktopHost::show_video(bool reward) {
  if (reward && config_.no_fill) {
    send("onVideoFailed");
    return;
  }
  if (overlay("HostVideo")) {
    world_.log().write("desktop host: video not shown, one is playing");
    if (reward) send("onVideoFailed");
    return;
  }
  auto& w = world_;
  auto& page = engine::ui::fill(w, root(), "HostVideo");
  engine::ui::image(page, {0.02f, 0.02f, 0.03f, 1});
  auto& screen = engine::ui::box(w, page, "Screen", {0.5f, 0.5f}, {0.5f, 0.5f}, {880, 420}, {0, 30});
  engine::ui::image(screen, {0.2f, 0.36f, 0.52f, 1}, false);
  engine::ui::image(engine::ui::box(w, screen, "Hill", {0, 0}, {1, 0}, {0, 120}, {0, 60}), {0.3f, 0.6f, 0.35f, 1}, false);
  engine::ui::image(engine::ui::box(w, screen, "Sun", {1, 1}, {1, 1}, {90, 90}, {-110, -90}), {1, 0.85f, 0.4f, 1}, false);
  engine::ui::label(w, engine::ui::box(w, screen, "Title", {0, 0.5f}, {1, 0.5f}, {0, 80}, {0, 60}),
                 reward ? "Sky Garden - watch to the end for your reward" : "Sky Garden - video ad", 34, kWhite);
  auto& countdown = engine::ui::box(w, page, "Countdown", {0.5f, 0}, {0.5f, 0}, {500, 40}, {0, 70});
  auto& text = engine::ui::label(w, countdown, "", 24, {1, 1, 1, 0.85f});
  engine::ObjectRef self = &page;
  auto close = [this, self, reward] {
    auto* p = self.get();
    if (!p || p->destroy_pending()) return;
    world_.destroy(*p);
    if (reward) send("onVideoClose");
  };
  engine::ui::button(w, page, "Close", reward ? "Close (no reward)" : "Skip", {1, 1}, {240, 56}, {-140, -50},
                  {0.3f, 0.3f, 0.34f, 0.9f}, close);
  page.add<OverlayTimer>([&](OverlayTimer& t) {
    t.remaining = config_.video_seconds > 0 ? config_.video_seconds : 5;
    t.countdown = &text;
    t.countdown_prefix = "Video ends in ";
    if (reward) t.done = [this] { send("onVideoComplete"); };
    t.on_escape = close;
  });
  if (reward) send("onVideoShow");
}

void DesktopHost::close_video() {
  if (auto* v = overlay("HostVideo"))
    if (auto* b = v->find("Close"))
      if (auto* button = b->get<engine::Button>()) button->click();
}

void DesktopHost::show_native(int32_t x, int32_t y, int32_t size) {
  // x, y: the card's bottom-left corner and size: its height, all in percent of the screen.
  auto& w = world_;
  const float fx = std::clamp(float(x), 0.0f, 100.0f) / 100, fy = std::clamp(float(y), 0.0f, 100.0f) / 100;
  const float height = std::clamp(float(size), 5.0f, 100.0f) / 100 * 720;
  if (auto* old = overlay("HostNative")) w.destroy(*old);
  auto& card = engine::ui::box(w, root(0), "HostNative", {fx, fy}, {fx, fy}, {height * 2.4f, height});
  card.get<engine::RectElement>()->pivot = {0, 0};
  engine::ui::image(card, {1, 1, 1, 0.97f});
  const int font = int(std::clamp(height / 4.5f, 12.0f, 40.0f));
  engine::ui::image(engine::ui::box(w, card, "Art", {0, 0}, {0.38f, 1}, {-12, -12}, {6, 0}), {0.96f, 0.75f, 0.3f, 1}, false);
  engine::ui::label(w, engine::ui::box(w, card, "Title", {0.38f, 0.5f}, {1, 1}, {-12, 0}), "Tile Tide", font, kInk);
  engine::ui::label(w, engine::ui::box(w, card, "Tag", {0.38f, 0}, {1, 0.5f}, {-12, 0}), "Ad · free puzzle", font * 3 / 4,
                 {0.4f, 0.42f, 0.45f, 1});
}

void DesktopHost::show_page(const std::string& title, const std::string& body) {
  auto& w = world_;
  auto& page = replace_overlay("HostPage");
  engine::ui::image(page, kDim);
  auto& card = engine::ui::box(w, page, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 420});
  engine::ui::image(card, {0.98f, 0.97f, 0.95f, 1});
  engine::ui::label(w, engine::ui::box(w, card, "Title", {0, 1}, {1, 1}, {-40, 70}, {0, -60}), title, 40, kInk);
  engine::ui::label(w, engine::ui::box(w, card, "Body", {0, 0.5f}, {1, 0.5f}, {-60, 160}, {0, 10}), body, 26,
                 {0.3f, 0.33f, 0.38f, 1});
  engine::ObjectRef self = &page;
  auto close = [this, self] {
    if (auto* p = self.get()) world_.destroy(*p);
  };
  engine::ui::button(w, card, "Close", "Close", {0.5f, 0}, {200, 60}, {0, 60}, kTeal, close);
  page.add<OverlayTimer>([&](OverlayTimer& t) {
    t.remaining = config_.page_seconds > 0 ? config_.page_seconds : 8;
    t.on_escape = close;
  });
}

void DesktopHost::show_toast(const std::string& text) {
  auto& w = world_;
  if (auto* old = overlay("HostToast")) w.destroy(*old);
  auto& toast = engine::ui::box(w, root(), "HostToast", {0.5f, 0}, {0.5f, 0}, {640, 64}, {0, 170});
  engine::ui::image(toast, {0.1f, 0.1f, 0.12f, 0.85f}, false);
  engine::ui::label(w, toast, text, 26, kWhite);
  toast.add<OverlayTimer>([&](OverlayTimer& t) {
    t.remaining = config_.toast_seconds > 0 ? config_.toast_seconds : 2;
    t.fade = 0.5f;
  });
}

}  // namespace platform
