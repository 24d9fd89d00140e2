// The level panel: the top row (more games, privacy, title, game centre, "Continue"), the grid of
// level buttons that the game manager fills from the catalogue, and a band above the banner for
// the self-ad card. "Continue" shows only while a level is running, a finished picture carries
// a tick and a picture painted in part shows how much of it is.
#include <algorithm>
#include <utility>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "game/gamemanager.h"
#include "helps/adaptive_layout.h"
#include "helps/level_panel_state.h"
#include "i18n/Chinese_show.h"
#include "scenes/game_parts.h"
#include "scenes/scene_style.h"
#include "scenes/ui_pictures.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

constexpr float kPad = 16, kGap = 12;
constexpr float kIcon = 48;  // the settings and quit buttons
constexpr engine::Vec2 kResume{180, 57};  // "Continue": the picture button's own proportions
constexpr engine::Vec2 kCard{200, 236};  // a level card as designed (the template's size)
constexpr float kCardGap = 26;
constexpr float kSubcaption = 22;  // the game's name under the Chinese logo
constexpr int kSubcaptionFont = 20;

// Cards a little smaller than designed when that makes the last row the view shows a partial one:
// a row cut in half tells the player there is more below.
void size_cards(engine::SceneObject& levels, engine::Vec2 view) {
  auto* grid = levels.get<engine::ScrollContent>();
  if (!grid) return;
  const int n = int(levels.child_count());
  float best = 1;
  for (float s = 1; s >= 0.78f; s -= 0.02f) {
    float pitch_x = (kCard.x + kCardGap) * s, pitch_y = (kCard.y + kCardGap) * s;
    int cols = std::max(1, int((view.x - 2 * grid->padding + kCardGap * s) / pitch_x));
    int rows = (n + cols - 1) / cols;
    float shown = (view.y - grid->padding + kCardGap * s) / pitch_y;
    if (rows <= int(shown)) {  // everything fits: no need to shrink further
      best = s;
      break;
    }
    float part = shown - std::floor(shown);
    if (part >= 0.3f && part <= 0.75f) {
      best = s;
      break;
    }
  }
  engine::Vec2 cell{kCard.x * best, kCard.y * best}, gap{kCardGap * best, kCardGap * best};
  if (grid->cell != cell) grid->cell = cell;
  if (grid->spacing != gap) grid->spacing = gap;
  // The card's own parts follow its size.
  for (size_t i = 0; i < levels.child_count(); ++i) {
    engine::SceneObject* card = levels.child(i);
    if (auto* thumb = card->find("Thumb")) ui::place(*thumb, {{0, 1}, {1, 1}, {-24 * best, 176 * best}, {0, -100 * best}});
    if (auto* caption = card->find("Caption")) ui::place(*caption, {{0, 0}, {1, 0}, {-16 * best, 40 * best}, {0, 26 * best}});
    if (auto* done = card->find("Done")) ui::place(*done, ui::at({1, 1}, {44 * best, 44 * best}, {-26 * best, -26 * best}));
    if (auto* progress = card->find("Progress")) {
      ui::place(*progress, {{0, 0}, {1, 0}, {-40 * best, 30 * best}, {0, 64 * best}});
      if (auto* track = progress->find("Track")) ui::place(*track, {{0, 0}, {1, 0}, {0, 8 * best}, {0, 4 * best}});
      if (auto* pill = progress->find("Pill")) ui::place(*pill, ui::at({0, 0}, {58 * best, 24 * best}, {29 * best, 22 * best}));
    }
  }
}

// A thin bar at the grid's right edge whose thumb shows where the view is in the list.
void place_scroll_bar(engine::SceneObject& bar, engine::SceneObject& levels, engine::Vec2 view, engine::Vec2 right_mid) {
  auto* grid = levels.get<engine::ScrollContent>();
  float content = grid ? grid->content_size().y : 0;
  bool needed = content > view.y + 1;
  if (bar.active_self() != needed) bar.set_active(needed);
  if (!needed) return;
  ui::place(bar, ui::at({0.5f, 0.5f}, {6, view.y - 16}, right_mid));
  float track = view.y - 16, thumb = std::max(40.0f, track * view.y / content);
  float share = std::clamp(grid->scroll.y / (content - view.y), 0.0f, 1.0f);
  if (auto* t = bar.find("Thumb")) ui::place(*t, ui::at({0.5f, 1}, {6, thumb}, {0, -(thumb / 2 + share * (track - thumb))}));
}

void set_font_size(engine::SceneObject& panel, const char* name, int size) {
  auto* o = panel.find(name);
  auto* t = o ? o->get<engine::Text>() : nullptr;
  if (t && t->font_size != size) t->font_size = size;
}

void arrange(engine::SceneObject& panel, engine::Vec2 units) {
  const bool narrow = units.x < kNarrowUnits;
  auto shown = [&](const char* name) {
    auto* o = panel.find(name);
    return o && o->active_self();
  };
  const bool resume_shown = shown("ResumeButton"), subcaption = shown("Subcaption");
  auto put = [&](const char* name, const ui::Placement& p) {
    if (auto* o = panel.find(name)) ui::place(*o, p);
  };
  // The settings and quit icons, side by side from the right end of a row at `y`, `right` from the
  // edge; the room they take.
  auto put_icons = [&](float right, float y) {
    float x = right;
    for (const char* name : {"QuitButton", "SettingsButton"}) {
      if (!shown(name)) continue;
      put(name, ui::at({1, 1}, {kIcon, kIcon}, {-(x + kIcon / 2), y}));
      x += kIcon + kGap;
    }
    return x - right;
  };
  float top;  // where the content starts, down from the top edge
  if (!narrow) {
    // Left: more games, privacy; the middle: the title; right: game centre, Continue, the corner
    // card. Under them the age rating (Chinese builds) and the subtitle.
    const float row = kTopBarUnits / 2, side = kCornerAdUnits + kResume.x + kGap + 170;
    put("MoreGames", ui::at({0, 1}, {150, 48}, {kPad + 75, -row}));
    put("Privacy", ui::at({0, 1}, {150, 48}, {kPad + 150 + kGap + 75, -row}));
    put("ResumeButton", ui::at({1, 1}, kResume, {-(kCornerAdUnits + kResume.x / 2), -row}));
    const float entry = resume_shown ? kCornerAdUnits + kResume.x + kGap + 85 : kCornerAdUnits + 85;
    put("GameCenter", ui::at({1, 1}, {170, 48}, {-entry, -row}));
    const float title_w = std::max(units.x - 2 * side - 2 * kGap, 160.0f);
    if (subcaption) {
      // The Chinese logo over the game's own name.
      put("Title", ui::at({0.5f, 1}, {title_w, 64 - kSubcaption}, {0, -(row - kSubcaption / 2)}));
      put("Subcaption", ui::at({0.5f, 1}, {title_w, kSubcaption}, {0, -(row + 32 - kSubcaption / 2)}));
      set_font_size(panel, "Subcaption", kSubcaptionFont);
    } else {
      put("Title", ui::at({0.5f, 1}, {title_w, 64}, {0, -row}));
    }
    // The icons at the second row's right end, where the centred subtitle leaves room.
    const float second = -(kTopBarUnits + 4 + 17);
    put("AgeRating", ui::at({0, 1}, {150, 36}, {kPad + 75, second}));
    put("Subtitle", ui::at({0.5f, 1}, {units.x - 2 * (kPad + 150 + kGap), 34}, {0, second}));
    put_icons(kPad, second - 2);
    top = kTopBarUnits + 44;
  } else {
    // Top row: more games, privacy, age rating, then the corner card; under them the title,
    // subtitle, and game centre with Continue. Without the top row's buttons the title moves up.
    // The icons in the top row, left of the corner card; with the row otherwise empty the title
    // moves up between them and the edge's mirror.
    const float icons = put_icons(kCornerAdUnits + kGap, -40);
    // The three buttons share what the icons leave, up to their designed width: on a phone's
    // width the Chinese row (three buttons, two icons) would otherwise run into the gear.
    const float room = units.x - kPad - (kCornerAdUnits + kGap + icons + kGap) - 2 * kGap;
    const float b = std::clamp(room / 3, 100.0f, 140.0f);
    put("MoreGames", ui::at({0, 1}, {b, 46}, {kPad + b / 2, -40}));
    put("Privacy", ui::at({0, 1}, {b, 46}, {kPad + b + kGap + b / 2, -40}));
    put("AgeRating", ui::at({0, 1}, {b, 46}, {kPad + 2 * (b + kGap) + b / 2, -40}));
    const bool row = shown("MoreGames") || shown("Privacy") || shown("AgeRating");
    const float title = row ? -(kTopBarUnits + 34) : -kTopBarUnits / 2;
    // A phone's width draws the game's name under the Chinese logo larger than the wide layout
    // does, or it comes out under 13 pixels; the subtitle moves down for it.
    const float sub = kSubcaption + 10;
    const float subtitle = std::min(title - 56 - (subcaption ? sub - kSubcaption : 0), -(kTopBarUnits + 4 + 17));
    const float beside = row ? 0 : icons + kGap;
    const float title_w = -2 * (kPad + kCornerAdUnits + beside);
    if (subcaption) {
      put("Title", {{0, 1}, {1, 1}, {title_w, 64 - kSubcaption}, {0, title + kSubcaption / 2}});
      put("Subcaption", {{0, 1}, {1, 1}, {title_w, sub}, {0, title - 32 + kSubcaption - sub / 2}});
      set_font_size(panel, "Subcaption", kSubcaptionFont + 6);
    } else {
      put("Title", {{0, 1}, {1, 1}, {title_w, 64}, {0, title}});
    }
    put("Subtitle", {{0, 1}, {1, 1}, {-2 * kPad, 34}, {0, subtitle}});
    const bool entry = shown("GameCenter");
    const float pair = resume_shown && entry ? 100 : 0, buttons = subtitle - 56;
    put("GameCenter", ui::at({0.5f, 1}, {190, 50}, {-pair, buttons}));
    put("ResumeButton", ui::at({0.5f, 1}, {190, 60}, {pair, buttons}));
    top = entry || resume_shown ? -buttons + 30 + 12 : -subtitle + 17 + 12;
  }
  // The self-ad card (selfad_cards.cpp) has a band of its own above the banner while it shows.
  float bottom = kBannerUnits + 8;
  auto* ad = panel.find("SelfAd");
  if (auto* card = ad ? ad->get<engine::RectElement>() : nullptr) {
    ui::place(*ad, ui::at({0.5f, 0}, card->size, {0, kBannerUnits + kSponsorGap}, {0.5f, 0}));
    if (room_for_self_ad(ad)) bottom = kBannerUnits + kSponsorGap + card->size.y + kSponsorGap;
  }
  put("Levels", {{0, 0}, {1, 1}, {-2 * kPad, -(top + bottom)}, {0, (bottom - top) / 2}});
  put("Empty", {{0, 0.5f}, {1, 0.5f}, {-80, 120}, {0, 0}});
  if (auto* levels = panel.find("Levels")) {
    engine::Vec2 view{units.x - 2 * kPad, units.y - top - bottom};
    size_cards(*levels, view);
    if (auto* bar = panel.find("ScrollBar"))
      place_scroll_bar(*bar, *levels, view, {units.x / 2 - kPad + 4, (bottom - top) / 2});
  }
}

}  // namespace

void build_level_panel(engine::World& w, GameSceneParts& parts, std::vector<helps::LevelPicture> pictures) {
  auto& panel = ui::fill(w, *parts.canvas, "LevelsPanel");
  ui::image(panel, style::kPaper);
  // The state first and the layout before the grid's own components: a change reaches the cards
  // in the same frame.
  panel.add<helps::LevelPanelState>();
  panel.add<helps::AdaptiveLayout>([](helps::AdaptiveLayout& l) { l.arrange = arrange; });
  auto& title = ui::box(w, panel, "Title", {0.5f, 1}, {0.5f, 1}, {300, 64});
  if (auto logo = ui_picture(w, "title_logo")) {
    auto& image = ui::image(title, style::kWhite, false);
    image.sprite = logo;
    image.preserve_aspect = true;
  } else {
    ui::text(title, "cubepaint", 56, style::kInk);
  }
  // Under the Chinese logo, the game's name as the English logo writes it.
  auto& subcaption = ui::box(w, panel, "Subcaption", {0.5f, 1}, {0.5f, 1}, {300, kSubcaption});
  ui::text(subcaption, "cubepaint", kSubcaptionFont, style::kMuted);
  subcaption.add<i18n::Chinese_show>([](i18n::Chinese_show& c) { c.chinaShow = i18n::Chinese_show::showType::chinese_show; });
  ui::text(ui::box(w, panel, "Subtitle", {0, 1}, {1, 1}, {0, 34}), "Pick a picture and paint it by numbers", 26,
           style::kMuted);
  auto& resume = ui::box(w, panel, "ResumeButton", {1, 1}, {1, 1}, {kResume.x, kResume.y});
  if (!picture_button(w, resume, "btn_continue")) {
    ui::image(resume, style::kTeal);
    ui::text(ui::fill(w, resume, "Label"), "Continue", 26, style::kWhite);
    resume.add<engine::Button>();
  }
  resume.set_active(false);
  auto& levels = ui::box(w, panel, "Levels", {0, 0}, {1, 1}, {-32, -180});
  levels.add<engine::ScrollContent>([](engine::ScrollContent& s) {
    s.layout = engine::ScrollContent::Layout::grid;
    s.cell = {200, 236};
    s.spacing = {26, 26};
    s.padding = 16;
    s.center = true;
  });
  ui::image(levels, {1, 1, 1, 0});  // drags and the wheel between the cards scroll the grid
  auto& bar = ui::box(w, panel, "ScrollBar", {0.5f, 0.5f}, {0.5f, 0.5f}, {6, 100});
  ui::image(bar, {0, 0, 0, 0.08f}, false);
  ui::image(ui::box(w, bar, "Thumb", {0.5f, 1}, {0.5f, 1}, {6, 40}), {0, 0, 0, 0.28f}, false);
  auto* state = panel.get<helps::LevelPanelState>();
  state->resume = &resume;
  state->levels = std::move(pictures);
  parts.levels_panel = &panel;
  parts.levels = &levels;
  parts.resume = &resume;
}

}  // namespace scenes
