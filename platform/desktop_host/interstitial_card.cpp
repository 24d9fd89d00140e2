/*
 * Shows an interstitial ad card on a canvas of its own, separate from the desktop host's overlays.
 * cache() has to come before show(), which otherwise only writes a log line. show() builds the
 * whole card anew, gives it a timer and keeps a reference in card_, through which close() and
 * showing() work. The card ends by its buttons, by Escape or by the timer, and all of these
 * destroy the root object, which takes its children with it.
 */
#include "platform/desktop_host/interstitial_card.h"

#include <cmath>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "platform/desktop_host/host_style.h"
#include "platform/desktop_host/host_texts.h"

namespace ui = engine::ui;

namespace platform {

namespace {

// Counts the card's real time down, shows the seconds left, closes at zero.
class CardTimer : public engine::ComponentOf<CardTimer> {
 public:
  float remaining = 3;
  engine::Ref<engine::Text> countdown;

  // Rounding up keeps the display at 1 until the time is really over: 2.1 seconds left shows 3 and
  // 0.2 shows 1. The floor of 0 hides a negative rest after a long frame.
  void on_frame() override {
    remaining -= world().time().real_delta;
    if (auto* t = countdown.get())
      t->text = say(host_text::closes_in, false, std::to_string(std::max(0, int(std::ceil(remaining)))));
    if (remaining <= 0) world().destroy(object());
  }
};

}  // namespace

InterstitialCard::InterstitialCard(engine::World& world, InterstitialCardConfig config)
    : world_(world), config_(config) {}

// Nothing is fetched here; the call just opens the way for show(), which leaves the flag set, so
// later cards need no new call.
void InterstitialCard::cache() {
  loaded_ = true;
}

bool InterstitialCard::showing() const { return static_cast<bool>(card_); }

void InterstitialCard::close() {
  if (auto* c = card_.get()) world_.destroy(*c);
}

void InterstitialCard::show() {
  if (!loaded_) {
    world_.log().write("interstitial not shown: none loaded");
    return;
  }
  // A card still up makes the call a no-op, but one already waiting to be destroyed does not block
  // a new card.
  if (auto* c = card_.get(); c && !c->destroy_pending()) return;
  using engine::Color;
  using engine::Vec2;
  auto& w = world_;
  // The default of 1100 lies above the desktop host's default canvases at 1000 and 1001, so this
  // card covers its overlays.
  auto& root = ui::canvas(w, "InterstitialCard", config_.sort_order ? config_.sort_order : 1100);
  w.keep_across_scenes(root);
  ui::image(root, Color{0.05f, 0.06f, 0.1f, 0.82f});

  auto& card = ui::box(w, root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 560});
  ui::image(card, Color{0.99f, 0.98f, 0.95f, 1});
  auto& art = ui::box(w, card, "Art", {0, 1}, {1, 1}, {-40, 300}, {0, -170});
  ui::image(art, Color{0.55f, 0.8f, 0.96f, 1});
  ui::image(ui::box(w, art, "Sun", {1, 1}, {1, 1}, {90, 90}, {-90, -70}), Color{1, 0.84f, 0.35f, 1});
  // Heights count from the bottom of the art: the island spans 55 to 125, so the house, centred at
  // 160 and 70 tall, stands exactly on top of it.
  ui::image(ui::box(w, art, "Island", {0.5f, 0}, {0.5f, 0}, {420, 70}, {0, 90}), Color{0.42f, 0.66f, 0.32f, 1});
  ui::image(ui::box(w, art, "Rock", {0.5f, 0}, {0.5f, 0}, {300, 60}, {0, 35}), Color{0.55f, 0.42f, 0.3f, 1});
  ui::image(ui::box(w, art, "Tree", {0.5f, 0}, {0.5f, 0}, {60, 110}, {-90, 170}), Color{0.18f, 0.45f, 0.3f, 1});
  ui::image(ui::box(w, art, "House", {0.5f, 0}, {0.5f, 0}, {80, 70}, {60, 160}), Color{0.9f, 0.45f, 0.35f, 1});
  auto& tag = ui::box(w, art, "Tag", {0, 1}, {0, 1}, {190, 36}, {110, -30});
  ui::image(tag, Color{0, 0, 0, 0.45f}, false);
  // The SDK speaks English wherever it runs.
  auto english = [](const HostText& t) { return say(t, false); };
  ui::text(ui::box(w, tag, "Label", {0, 0}, {1, 1}, {0, 0}), english(host_text::sdk_tag), 20, Color{1, 1, 1, 1});

  ui::text(ui::box(w, card, "Title", {0, 0}, {1, 0}, {-40, 60}, {0, 200}), english(host_text::sdk_title), 46,
           Color{0.13f, 0.2f, 0.3f, 1});
  ui::text(ui::box(w, card, "Pitch", {0, 0}, {1, 0}, {-40, 40}, {0, 150}), english(host_text::sdk_pitch),
       24, Color{0.3f, 0.35f, 0.4f, 1});
  auto& play = ui::box(w, card, "Play", {0.5f, 0}, {0.5f, 0}, {280, 70}, {0, 70});
  ui::image(play, Color{0.16f, 0.62f, 0.56f, 1});
  ui::text(ui::box(w, play, "Label", {0, 0}, {1, 1}, {0, 0}), english(host_text::sdk_play), 30, Color{1, 1, 1, 1});
  // "Play free" only closes the card. The handlers capture this, so the InterstitialCard must
  // outlive the card it shows.
  play.add<engine::Button>().bind([this] { close(); });

  auto& close_button = ui::box(w, card, "Close", {1, 1}, {1, 1}, {56, 56}, {-40, -40});
  ui::image(close_button, Color{0.15f, 0.15f, 0.18f, 0.85f});
  ui::text(ui::box(w, close_button, "Label", {0, 0}, {1, 1}, {0, 0}), "X", 30, Color{1, 1, 1, 1});
  close_button.add<engine::Button>().bind([this] { close(); });
  // Above the host's banner strip, clear of its "Get".
  auto& countdown = ui::text(ui::box(w, root, "Countdown", {1, 0}, {1, 0}, {260, 40}, {-150, kBannerDp + 12 + 20}), "", 22,
                         Color{1, 1, 1, 0.85f});

  root.add<engine::BackHandler>().on_back = [this] { close(); };  // Escape: as its close button
  root.add<CardTimer>([&](CardTimer& t) {
    t.remaining = config_.seconds > 0 ? config_.seconds : 3;
    t.countdown = &countdown;
  });
  card_ = &root;
}

}  // namespace platform
