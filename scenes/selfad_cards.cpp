// The self-ad cards: one on the level panel, in a band of its own above the host's banner strip,
// and one hanging under the pause dialog. Each is a Native_Selfad whose picture area carries the
// rest of the card (logo, "Ad" tag, click button), so the card shows and goes with it; a
// backdrop behind it follows along, and nothing of it is drawn before its picture is there. The
// screens' layouts make the bands while a card shows: the level grid ends above its card and the
// pause dialog moves up by half of its card, so neither covers anything of the game's.
#include <algorithm>
#include <cmath>

#include "ads/ADManager.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "helps/picture_first.h"
#include "scenes/ad_objects.h"
#include "scenes/game_parts.h"
#include "scenes/scene_style.h"
#include "selfad/Native_Selfad.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

constexpr float kGap = kSponsorGap;                            // between a card and its neighbours
constexpr engine::Vec2 kLevelCard{620, 112};                   // level panel card
constexpr float kPauseCardHeight = 120;                        // pause card; as wide as the dialog
constexpr float kLevelCardBottom = kBannerUnits + kGap;        // above the banner strip

struct CardDesc {
  const char* posid;
  int32_t index;
  const char* button_picture;  // in the streaming assets, without ".png"
  engine::Vec2 size;
};

engine::SceneObject& build_card(engine::World& w, engine::SceneObject& parent, engine::Vec2 anchor,
                                engine::Vec2 pivot, engine::Vec2 offset, const CardDesc& d) {
  auto& card = ui::box(w, parent, "SelfAd", anchor, anchor, d.size, offset);
  card.get<engine::RectElement>()->pivot = pivot;
  auto& backdrop = ui::fill(w, card, "Backdrop");
  ui::image(backdrop, style::kWhite, false).set_enabled(false);

  // Picture area on the left, 16:9, then the info column.
  const float pw = std::round(d.size.y * 16 / 9), iw = d.size.x - pw;
  auto& picture = ui::box(w, card, "Picture", {0, 0}, {0, 1}, {pw, 0});
  picture.get<engine::RectElement>()->pivot = {0, 0.5f};
  auto& art = ui::image(picture, style::kWhite, false);
  art.preserve_aspect = true;

  auto& info = ui::box(w, picture, "Info", {1, 0}, {1, 1}, {iw, 0});
  info.get<engine::RectElement>()->pivot = {0, 0.5f};
  auto& tag = ui::box(w, info, "Tag", {1, 1}, {1, 1}, {40, 22}, {-26, -15});
  ui::image(tag, {0, 0, 0, 0.4f}, false);
  ui::label(w, tag, "Ad", 15, style::kWhite);
  auto& logo = ui::box(w, info, "Logo", {0, 0.5f}, {1, 1}, {-76, -14}, {-26, -2});
  auto& mark = ui::image(logo, style::kWhite, false);
  mark.preserve_aspect = true;
  auto& install = ui::box(w, info, "Install", {0.5f, 0}, {0.5f, 0}, {std::min(230.0f, iw - 28), 46}, {0, 10 + 23});
  ui::image(install, style::kWhite);  // the button background arrives from the streaming assets
  auto& caption = ui::label(w, install, "", 24, style::kWhite);
  install.add<engine::Button>();

  auto& panel = card.add<selfad::Native_Selfad>([&](selfad::Native_Selfad& s) {
    s.adtext = &caption;
    s.logo = &mark;
    s.bg = &art;
    s.clickBtn = &install;
    s.posid = d.posid;
    s.adIndex = d.index;
    s.btnbgname = d.button_picture;
  });
  install.get<engine::Button>()->bind(panel, "onAdClick");
  card.add<helps::PictureFirst>([&](helps::PictureFirst& f) {
    f.picture = &picture;
    f.button = &install;
    f.backdrop = &backdrop;
  });
  return card;
}

}  // namespace

bool room_for_self_ad(const engine::SceneObject* card) {
  // By component: rect() is set only once the card has been shown, and a screen's layout runs
  // when the screen opens, before the card under it is shown for the first time.
  if (!card || !card->get<engine::RectElement>()) return false;
  const engine::SceneObject* picture = card->find("Picture");
  const ads::ADManager* ad = ads::ADManager::_instance.get();
  return (ad && ad->ggtype != 0) || (picture && picture->active_self());
}

void build_selfad_cards(engine::World& w, GameSceneParts& parts) {
  if (parts.levels_panel) {
    build_card(w, *parts.levels_panel, {0.5f, 0}, {0.5f, 0}, {0, kLevelCardBottom},
               {"selfad_levels", 0, "selfad_button_teal", kLevelCard});
  }
  if (parts.pause_panel) {
    engine::SceneObject* dialog = parts.pause_panel->find("Card");
    auto* dialog_rect = dialog ? dialog->get<engine::RectElement>() : nullptr;
    if (!dialog_rect) {
      w.log().write("self-ad cards: the pause panel has no dialog 'Card'; no card there");
      return;
    }
    build_card(w, *dialog, {0.5f, 0}, {0.5f, 1}, {0, -kGap},
               {"selfad_pause", 1, "selfad_button_coral", {dialog_rect->rect_size().x, kPauseCardHeight}});
  }
}

}  // namespace scenes
