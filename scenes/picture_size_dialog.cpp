// The size dialog: a dropped picture that can't be played as it is (a photo: more colours than the
// palette has, or more cubes than a sitting paints) asks how big it should become. One card a
// size, each showing the level it makes (its picture, its size in cubes, how many cubes and
// colours, and the level it already is, if it is one), side by side in a wide window and two by
// two in a tall one; a press of a card keeps that level, Cancel (or Escape) keeps nothing.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/printable.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "engine/world.h"
#include "helps/adaptive_layout.h"
#include "helps/in_language.h"
#include "helps/picture_drop.h"
#include "scenes/game_parts.h"
#include "scenes/level_catalogue.h"
#include "scenes/scene_style.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

// The sizes, as the dialog names them (the long side of each; the last is the picture's own).
struct SizeName {
  const char* object;
  int side;
};
constexpr SizeName kSizes[] = {{"Small", kSmallSide}, {"Medium", kMediumSide}, {"Large", kLargeSide}, {"Full", 0}};
constexpr size_t kCards = std::size(kSizes);

constexpr float kPad = 32, kGap = 20, kMargin = 40;  // kMargin: between the card and the window's edges
constexpr float kTitleH = 56, kSubtitleH = 34, kCancelH = 60;
constexpr float kMostCell = 300, kLeastCell = 200;  // a size's card width
constexpr float kTextsH = 8 + 36 + 3 * 28 + 14;     // under the picture: name, size, cubes, colours

// 1234567 as "1,234,567".
std::string grouped(size_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void arrange(engine::SceneObject& card, engine::Vec2 units) {
  std::vector<engine::SceneObject*> shown;
  for (const SizeName& s : kSizes)
    if (auto* o = card.find(s.object); o && o->active_self()) shown.push_back(o);
  const size_t n = std::max<size_t>(1, shown.size());
  // Side by side in a wide window, two by two in a tall one; as wide as the window leaves room for.
  const bool tall = units.x < kNarrowUnits;
  const size_t cols = tall ? std::min<size_t>(n, 2) : n, rows = (n + cols - 1) / cols;
  // A window too low for the whole card (a 32:9 screen) closes it up: narrower edges and gaps,
  // no subtitle.
  const float least_cell_h = 10 + 80 + kTextsH;
  const bool low = kPad + kTitleH + 8 + kSubtitleH + kGap + float(rows) * least_cell_h + float(rows - 1) * kGap +
                       kGap + kCancelH + kPad >
                   units.y - kBannerUnits - 2 * kGap;
  const float pad = low ? 16 : kPad, gap = low ? 12 : kGap;
  if (auto* s = card.find("Subtitle")) s->set_active(!low);
  const float room = std::min(units.x - 2 * kMargin, 1120.0f) - 2 * pad - float(cols - 1) * gap;
  const float cell_w = std::clamp(room / float(cols), kLeastCell, kMostCell);
  const float head = pad + kTitleH + (low ? 0 : 8 + kSubtitleH) + gap, foot = gap + kCancelH + pad;
  // A 3:2 photo fills the picture's box, unless the window is too low for that: between the
  // banner's room and the top edge.
  const float height_room = units.y - kBannerUnits - 2 * kGap - head - foot - float(rows - 1) * gap;
  const float preview_h =
      std::round(std::clamp(height_room / float(rows) - 10 - kTextsH, 60.0f, (cell_w - 20) * 0.68f));
  const engine::Vec2 cell{cell_w, 10 + preview_h + kTextsH};
  const float grid_w = float(cols) * cell.x + float(cols - 1) * gap, grid_h = float(rows) * cell.y + float(rows - 1) * gap;
  const float w = std::max(grid_w + 2 * pad, std::min(units.x - 2 * kMargin, 640.0f));
  const float h = head + grid_h + foot;
  // Centred in the room above the banner.
  ui::place(card, ui::at({0.5f, 0.5f}, {w, h}, {0, kBannerUnits / 2}));
  if (auto* t = card.find("Title")) ui::place(*t, {{0, 1}, {1, 1}, {-2 * pad, kTitleH}, {0, -(pad + kTitleH / 2)}});
  if (auto* s = card.find("Subtitle"))
    ui::place(*s, {{0, 1}, {1, 1}, {-2 * pad, kSubtitleH}, {0, -(pad + kTitleH + 8 + kSubtitleH / 2)}});
  for (size_t i = 0; i < shown.size(); ++i) {
    const size_t row = i / cols, col = i % cols;
    // A last row with fewer cards is centred under the others.
    const size_t in_row = std::min(cols, shown.size() - row * cols);
    const float row_w = float(in_row) * cell.x + float(in_row - 1) * gap;
    const float x = -row_w / 2 + cell.x / 2 + float(col) * (cell.x + gap);
    const float y = -(head + cell.y / 2 + float(row) * (cell.y + gap));
    ui::place(*shown[i], ui::at({0.5f, 1}, cell, {x, y}));
    // The card's insides, from its top: the picture, its name, its size, cubes and colours.
    float top = 10;
    auto put = [&](const char* name, float height) {
      if (auto* o = shown[i]->find(name)) ui::place(*o, {{0, 1}, {1, 1}, {-20, height}, {0, -(top + height / 2)}});
      top += height;
    };
    put("Preview", preview_h);
    top += 8;
    put("Name", 36);
    put("Size", 28);
    put("Cubes", 28);
    put("Colours", 28);
    if (auto* badge = shown[i]->find("Have")) ui::place(*badge, ui::at({1, 1}, {120, 32}, {-70, -28}));
  }
  if (auto* c = card.find("Cancel")) ui::place(*c, ui::at({0.5f, 0}, {210, kCancelH}, {0, pad + kCancelH / 2}));
}

// Fills the cards from `q`: each size's card shows its choice, or hides when it isn't offered;
// `choice_of` gets the choice each card stands for.
void show(engine::SceneObject& dialog, const helps::SizeQuestion& q, std::vector<size_t>& choice_of) {
  auto* card = dialog.find("Card");
  if (!card) return;
  choice_of.assign(kCards, size_t(-1));
  for (size_t i = 0; i < q.choices.size(); ++i) {
    const helps::SizeChoice& c = q.choices[i];
    for (size_t k = 0; k < kCards; ++k)
      if (c.own ? kSizes[k].side == 0 : kSizes[k].side == c.side) choice_of[k] = i;
  }
  for (size_t k = 0; k < kCards; ++k) {
    auto* o = card->find(kSizes[k].object);
    if (!o) continue;
    const bool offered = choice_of[k] != size_t(-1);
    o->set_active(offered);
    if (!offered) continue;
    const helps::SizeChoice& c = q.choices[choice_of[k]];
    auto set = [&](const char* name, const std::string& text) {
      if (auto* t = o->find(name)) t->get<engine::Text>()->text = text;
    };
    if (auto* p = o->find("Preview")) p->get<engine::Image>()->sprite = make_thumbnail(*c.picture, engine::valid_utf8(c.picture->name()), 256);
    set("Size", std::to_string(c.picture->width()) + " × " + std::to_string(c.picture->height()));
    set("Cubes", helps::in_language(grouped(c.cubes) + " cubes", grouped(c.cubes) + " 个方块"));
    set("Colours", helps::in_language(std::to_string(c.colours) + " colours", std::to_string(c.colours) + " 种颜色"));
    const size_t have = q.levels[choice_of[k]];
    if (auto* badge = o->find("Have")) {
      badge->set_active(have != 0);
      if (have) set("Have/Label", helps::in_language("Level ", "关卡 ") + std::to_string(have));
    }
  }
}

}  // namespace

void build_picture_size_dialog(engine::World& w, GameSceneParts& parts, engine::Ref<helps::PictureDrop> drop) {
  auto& dialog = ui::fill(w, *parts.canvas, "PictureSizeDialog");
  ui::image(dialog, style::kDim);
  auto& card = ui::box(w, dialog, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 600});
  ui::image(card, style::kCard);
  ui::text(ui::box(w, card, "Title", {0, 1}, {1, 1}, {-64, kTitleH}), "How big should this picture be?", 40, style::kInk);
  ui::text(ui::box(w, card, "Subtitle", {0, 1}, {1, 1}, {-64, kSubtitleH}),
           "Bigger shows more detail, smaller is quicker to paint", 24, style::kMuted);
  auto choice_of = std::make_shared<std::vector<size_t>>(kCards, size_t(-1));
  for (size_t k = 0; k < kCards; ++k) {
    auto& size = ui::box(w, card, kSizes[k].object, {0.5f, 1}, {0.5f, 1}, {kMostCell, 400});
    ui::image(size, style::kPaper);
    auto& preview = ui::image(ui::box(w, size, "Preview", {0, 1}, {1, 1}, {-20, 190}), style::kWhite, false);
    preview.preserve_aspect = true;
    static constexpr const char* kNames[] = {"Small", "Medium", "Large", "Full size"};
    ui::text(ui::box(w, size, "Name", {0, 1}, {1, 1}, {-20, 36}), kNames[k], 28, style::kInk);
    ui::text(ui::box(w, size, "Size", {0, 1}, {1, 1}, {-20, 28}), "", 22, style::kBody);
    ui::text(ui::box(w, size, "Cubes", {0, 1}, {1, 1}, {-20, 28}), "", 22, style::kBody);
    ui::text(ui::box(w, size, "Colours", {0, 1}, {1, 1}, {-20, 28}), "", 22, style::kMuted);
    auto& badge = ui::box(w, size, "Have", {1, 1}, {1, 1}, {120, 32});
    ui::image(badge, style::kTeal, false);
    ui::text(ui::fill(w, badge, "Label"), "", 20, style::kWhite);
    badge.set_active(false);
    size.add<engine::Button>().bind([drop, choice_of, k] {
      if (auto* d = drop.get(); d && (*choice_of)[k] != size_t(-1)) d->choose((*choice_of)[k]);
    });
  }
  auto& cancel = style::labelled_button(w, card, "Cancel", "Cancel", {0.5f, 0}, {210, kCancelH}, {}, style::kSlate, 28);
  cancel.get<engine::Button>()->bind([drop] {
    if (auto* d = drop.get()) d->cancel();
  });
  card.add<helps::AdaptiveLayout>([](helps::AdaptiveLayout& l) { l.arrange = arrange; });
  dialog.set_active(false);
  parts.picture_size_dialog = &dialog;

  engine::ObjectRef dialog_ref = &dialog;
  if (auto* d = drop.get())
    d->ask = [dialog_ref, choice_of](const helps::SizeQuestion* q) {
      auto* o = dialog_ref.get();
      if (!o) return;
      if (q) show(*o, *q, *choice_of);
      o->set_active(q != nullptr);
    };
}

}  // namespace scenes
