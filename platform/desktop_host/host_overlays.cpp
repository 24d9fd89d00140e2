// The desktop host's overlays: banner strip, interstitial card, videos, native card, pages and
// toasts, as engine UI objects under the host's kept canvases, timed in real time.
#include <algorithm>
#include <tuple>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "platform/desktop_host/desktop_host.h"
#include "platform/desktop_host/host_style.h"
#include "platform/desktop_host/overlay_fit.h"
#include "platform/desktop_host/overlay_timer.h"

namespace platform {

using engine::Color;

// A second call while the strip is up changes nothing. It goes under layer 0, so the card, videos,
// pages and toasts on layer 1 are drawn over it.
void DesktopHost::show_banner() {
  if (overlay("HostBanner")) return;
  auto& w = world_;
  // An anchored banner: the full width of the bottom edge, kBannerDp tall.
  auto& banner = engine::ui::box(w, root(0), "HostBanner", {0, 0}, {1, 0}, {0, kBannerDp});
  // With the pivot on its bottom edge the strip stands on the window's edge; a centred pivot would
  // put half of it below.
  banner.get<engine::RectElement>()->pivot = {0.5f, 0};
  engine::ui::image(banner, {0.99f, 0.93f, 0.72f, 0.97f});
  auto& icon = engine::ui::box(w, banner, "Icon", {0, 0.5f}, {0, 0.5f}, {40, 40}, {28, 0});
  engine::ui::image(icon, {0.42f, 0.66f, 0.32f, 1}, false);
  auto& tag = engine::ui::box(w, banner, "Tag", {0, 1}, {0, 1}, {34, 16}, {19, -9});
  engine::ui::image(tag, {0, 0, 0, 0.5f}, false);
  engine::ui::label(w, tag, say(host_text::ad_tag), 13, kWhite);
  // Stretched across the strip, less 56 on the left for the icon (which ends at 48) and 124 on the
  // right for the button (which begins 112 from the edge). The shift of (56 - 124) / 2 = -34 moves
  // the centre to suit the uneven margins.
  auto& title = engine::ui::box(w, banner, "Title", {0, 0}, {1, 1}, {-(56 + 124), -8}, {(56 - 124) / 2.0f, 0});
  engine::ui::label(w, title, say(host_text::banner_pitch), 22, kInk);
  engine::ui::button(w, banner, "Get", say(host_text::get), {1, 0.5f}, {100, 36}, {-62, 0}, kTeal,
                     [this] { show_toast(say(host_text::made_up_game)); });
}

// Sends the game no message, whether the card is shown, refused or closed; a refusal leaves only a
// log line.
void DesktopHost::show_card() {
  if (overlay("HostInterstitial")) {
    world_.log().write("desktop host: interstitial not shown, one is up");
    return;
  }
  auto& w = world_;
  auto& page = engine::ui::fill(w, root(), "HostInterstitial");
  engine::ui::image(page, kDim);
  auto& card = engine::ui::box(w, page, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {720, 480});
  fit_in_window(card, {720, 480}, kCardMarginDp);
  engine::ui::image(card, {0.99f, 0.98f, 0.95f, 1});
  auto& art = engine::ui::box(w, card, "Art", {0, 1}, {1, 1}, {-40, 250}, {0, -145});
  engine::ui::image(art, {0.62f, 0.78f, 0.93f, 1});
  for (int i = 0; i < 5; ++i) {
    // i - 2 centres the row: the tiles sit at -200, -100, 0, 100 and 200, each 80 wide with gaps
    // of 20.
    auto& tile = engine::ui::box(w, art, "Tile", {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80}, {float(i - 2) * 100, 0});
    static const Color tiles[] = {{0.9f, 0.4f, 0.4f, 1}, {0.96f, 0.75f, 0.3f, 1}, {0.4f, 0.7f, 0.45f, 1},
                                  {0.35f, 0.55f, 0.85f, 1}, {0.65f, 0.45f, 0.8f, 1}};
    engine::ui::image(tile, tiles[i], false);
  }
  engine::ui::label(w, engine::ui::box(w, card, "Title", {0, 0}, {1, 0}, {-40, 60}, {0, 170}),
                    say(host_text::card_title), 44, kInk);
  engine::ui::label(w, engine::ui::box(w, card, "Pitch", {0, 0}, {1, 0}, {-40, 40}, {0, 120}),
                 say(host_text::card_pitch), 24, {0.3f, 0.35f, 0.4f, 1});
  // The closure outlives this call, so it holds a reference that can be tested instead of a plain
  // one to the page; closing after the page has gone does nothing.
  engine::ObjectRef self = &page;
  auto close = [this, self] {
    if (auto* p = self.get()) world_.destroy(*p);
  };
  engine::ui::button(w, card, "Close", "X", {1, 1}, {52, 52}, {-36, -36}, {0.15f, 0.15f, 0.18f, 0.85f}, close);
  // Above the banner strip: the card covers the banner, but not its "Get" with the seconds left.
  auto& countdown = engine::ui::box(w, page, "Countdown", {1, 0}, {1, 0}, {260, 40}, {-150, kBannerDp + 12 + 20});
  auto& text = engine::ui::label(w, countdown, "", 22, {1, 1, 1, 0.85f});
  page.add<engine::BackHandler>().on_back = close;  // Escape: as its close button
  page.add<OverlayTimer>([&](OverlayTimer& t) {
    t.remaining = config_.card_seconds > 0 ? config_.card_seconds : 3;
    t.countdown = &text;
    // Splits the text once so that the timer only has to put the number between the parts: "Closes
    // in {}" gives "Closes in " and an empty suffix.
    std::tie(t.countdown_prefix, t.countdown_suffix) = around_number(host_text::closes_in, config_.domestic);
  });
}

// A reward video reports its course to the game: onVideoShow when it is up, then onVideoComplete
// from the timer or onVideoClose from an early close. A full-screen video takes the same path but
// sends nothing.
void DesktopHost::show_video(bool reward) {
  // No fill concerns reward videos only; a full-screen video still plays.
  if (reward && config_.no_fill) {
    send("onVideoFailed");
    return;
  }
  if (overlay("HostVideo")) {
    world_.log().write("desktop host: video not shown, one is playing");
    // The refused request gets its own failure message, while the video already playing goes on
    // and reports separately.
    if (reward) send("onVideoFailed");
    return;
  }
  auto& w = world_;
  auto& page = engine::ui::fill(w, root(), "HostVideo");
  engine::ui::image(page, {0.02f, 0.02f, 0.03f, 1});
  // The picture narrows with the window; its scenery keeps to its corners and the title wraps.
  auto& screen = engine::ui::box(w, page, "Screen", {0.5f, 0.5f}, {0.5f, 0.5f}, {880, 420}, {0, 30});
  fit_in_window(screen, {880, 420}, kCardMarginDp);
  engine::ui::image(screen, {0.2f, 0.36f, 0.52f, 1}, false);
  engine::ui::image(engine::ui::box(w, screen, "Hill", {0, 0}, {1, 0.28f}, {}), {0.3f, 0.6f, 0.35f, 1}, false);
  engine::ui::image(engine::ui::box(w, screen, "Sun", {1, 1}, {1, 1}, {70, 70}, {-60, -50}), {1, 0.85f, 0.4f, 1}, false);
  engine::ui::label(w, engine::ui::box(w, screen, "Title", {0, 0.5f}, {1, 0.5f}, {-40, 80}, {0, 20}),
                 say(reward ? host_text::reward_video_title : host_text::video_title), 34, kWhite);
  auto& countdown = engine::ui::box(w, page, "Countdown", {0.5f, 0}, {0.5f, 0}, {500, 40}, {0, 70});
  auto& text = engine::ui::label(w, countdown, "", 24, {1, 1, 1, 0.85f});
  engine::ObjectRef self = &page;
  auto close = [this, self, reward] {
    auto* p = self.get();
    // Without the destroy_pending test, a click and Escape in the same frame could both get
    // through and send onVideoClose twice.
    if (!p || p->destroy_pending()) return;
    world_.destroy(*p);
    if (reward) send("onVideoClose");
  };
  engine::ui::button(w, page, "Close", say(reward ? host_text::close_no_reward : host_text::skip), {1, 1},
                     {240, 56}, {-140, -50}, {0.3f, 0.3f, 0.34f, 0.9f}, close);
  page.add<engine::BackHandler>().on_back = close;  // Escape: as its close button
  page.add<OverlayTimer>([&](OverlayTimer& t) {
    t.remaining = config_.video_seconds > 0 ? config_.video_seconds : 5;
    t.countdown = &text;
    std::tie(t.countdown_prefix, t.countdown_suffix) = around_number(host_text::video_ends_in, config_.domestic);
    // Left unset for a full-screen video, so its end is not reported to the game.
    if (reward) t.done = [this] { send("onVideoComplete"); };
  });
  // Sent last, once the page and its timer exist, and ahead of the messages that completing or
  // closing this video will post.
  if (reward) send("onVideoShow");
}

// Clicks the real button rather than destroying the page, so the message goes out by the same path
// as a player's click. With no video up nothing happens.
void DesktopHost::close_video() {
  if (auto* v = overlay("HostVideo"))
    if (auto* b = v->find("Close"))
      if (auto* button = b->get<engine::Button>()) button->click();
}

void DesktopHost::show_native(int32_t x, int32_t y, int32_t size) {
  // An icon card: a `size` dp square picture over its caption. x, y (percent of the screen) choose
  // where it sits: the card's own point at that fraction lies on the screen's, kEdgeDp inside, so
  // 100, 100 is the top-right corner and the card stays whole on any screen. Low on the screen it
  // keeps above the banner strip.
  auto& w = world_;
  // Out-of-range percentages are pulled to the nearest edge, so -20 acts as 0 and 250 as 100.
  const float fx = std::clamp(float(x), 0.0f, 100.0f) / 100, fy = std::clamp(float(y), 0.0f, 100.0f) / 100;
  // The caption is about a third of the picture but at least 20 tall: size 100 gives a 100 by 134
  // card, while size 40 would give 13.6 and gets 20.
  const float side = std::clamp(float(size), 40.0f, 160.0f), caption = std::max(20.0f, side * 0.34f);
  if (auto* old = overlay("HostNative")) w.destroy(*old);
  // The inset turns from +6 at 0 to -6 at 100 and is 0 in the middle. The banner's 50 fades out
  // with height: y = 0 gives 56, y = 50 gives 25 and y = 100 gives -6.
  engine::Vec2 offset{kEdgeDp * (1 - 2 * fx), kEdgeDp * (1 - 2 * fy) + kBannerDp * (1 - fy)};
  auto& card = engine::ui::box(w, root(0), "HostNative", {fx, fy}, {fx, fy}, {side, side + caption}, offset);
  // The pivot must equal the anchor fraction: at 100, 100 the card's own top-right corner is what
  // gets placed, so the card extends inwards.
  card.get<engine::RectElement>()->pivot = {fx, fy};
  engine::ui::image(card, {1, 1, 1, 0.97f});
  auto& art = engine::ui::box(w, card, "Art", {0, 1}, {1, 1}, {-8, side - 8}, {0, -side / 2});
  engine::ui::image(art, {0.96f, 0.75f, 0.3f, 1}, false);
  for (int i = 0; i < 4; ++i) {
    // i % 2 picks the column and i / 2 the row, giving centres at 0.3 and 0.7 of the art: i = 2
    // lands at 0.3, 0.7.
    float u = 0.3f + 0.4f * float(i % 2), v = 0.3f + 0.4f * float(i / 2);
    static const Color tiles[] = {{0.9f, 0.4f, 0.4f, 1}, {0.4f, 0.7f, 0.45f, 1}, {0.35f, 0.55f, 0.85f, 1},
                                  {0.65f, 0.45f, 0.8f, 1}};
    engine::ui::image(engine::ui::box(w, art, "Tile", {u, v}, {u, v}, {side * 0.3f, side * 0.3f}), tiles[i], false);
  }
  auto& tag = engine::ui::box(w, art, "Tag", {0, 1}, {0, 1}, {30, 15}, {15, -7.5f});
  engine::ui::image(tag, {0, 0, 0, 0.5f}, false);
  engine::ui::label(w, tag, say(host_text::ad_tag), 12, kWhite);
  const std::string name = say(host_text::native_title);
  engine::ui::label(w, engine::ui::box(w, card, "Title", {0, 0}, {1, 0}, {-6, caption}, {0, caption / 2}), name,
                    int(caption * 0.66f), kInk);
  // The whole card is the button. The name is captured by value because the click comes after this
  // function has returned.
  card.add<engine::Button>().bind([this, name] { show_toast(say(host_text::opening_game, name)); });
}

void DesktopHost::show_page(const std::string& title, const std::string& body) {
  auto& w = world_;
  // A new page takes the place of one still up, so pages don't stack and the closing time starts
  // afresh.
  auto& page = replace_overlay("HostPage");
  engine::ui::image(page, kDim);
  auto& card = engine::ui::box(w, page, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 420});
  fit_in_window(card, {760, 420}, kCardMarginDp);
  engine::ui::image(card, {0.98f, 0.97f, 0.95f, 1});
  engine::ui::label(w, engine::ui::box(w, card, "Title", {0, 1}, {1, 1}, {-40, 70}, {0, -60}), title, 40, kInk);
  engine::ui::label(w, engine::ui::box(w, card, "Body", {0, 0.5f}, {1, 0.5f}, {-60, 160}, {0, 10}), body, 26,
                 {0.3f, 0.33f, 0.38f, 1});
  engine::ObjectRef self = &page;
  auto close = [this, self] {
    if (auto* p = self.get()) world_.destroy(*p);
  };
  engine::ui::button(w, card, "Close", say(host_text::close), {0.5f, 0}, {200, 60}, {0, 60}, kTeal, close);
  page.add<engine::BackHandler>().on_back = close;  // Escape: as its close button
  page.add<OverlayTimer>([&](OverlayTimer& t) {
    t.remaining = config_.page_seconds > 0 ? config_.page_seconds : 8;
  });
}

void DesktopHost::show_toast(const std::string& text) {
  auto& w = world_;
  // Only one toast is up at a time; a new text cuts the old one short instead of waiting for it.
  if (auto* old = overlay("HostToast")) w.destroy(*old);
  // As tall as its text's lines (a long one wraps).
  constexpr float kWidth = 640, kFont = 26, kLine = 32;
  // Measured with the same font size and width as the label below, or the box would not fit the
  // wrapped text. The floor of 1 keeps an empty text from shrinking the box.
  const int lines = std::max(1, w.text_measure().measure("", int(kFont), text, kWidth).lines);
  // One line gives 64 and each further line adds 32, so three lines give 128.
  const float height = 64 + kLine * float(lines - 1);
  auto& toast = engine::ui::box(w, root(), "HostToast", {0.5f, 0}, {0.5f, 0}, {kWidth, height}, {0, 170});
  engine::ui::image(toast, {0.1f, 0.1f, 0.12f, 0.85f}, false);
  engine::ui::label(w, toast, text, int(kFont), kWhite);
  toast.add<OverlayTimer>([&](OverlayTimer& t) {
    t.remaining = config_.toast_seconds > 0 ? config_.toast_seconds : 2;
    t.fade = 0.5f;
  });
}

}  // namespace platform
