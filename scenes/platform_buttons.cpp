// More-games and privacy buttons and the daily game-centre entry in the level panel's top corners,
// and the game-centre dialog, which sits on the game canvas so that it covers the whole screen.
#include "ads/MoreScript.h"
#include "ads/VivoScript.h"
#include "ads/YszcScripte.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "helps/adaptive_layout.h"
#include "scenes/game_parts.h"
#include "scenes/scene_style.h"

namespace ui = engine::ui;

namespace scenes {

void build_platform_buttons(engine::World& w, GameSceneParts& parts) {
  using style::labelled_button;
  auto& levels_panel = *parts.levels_panel;
  // The level panel's layout places the three entries in its top row.
  auto& more = labelled_button(w, levels_panel, "MoreGames", "更多游戏", {0, 1}, {150, 48}, {}, style::kSlate);
  more.get<engine::Button>()->bind(more.add<ads::MoreScript>(), "clickMore");
  auto& privacy = labelled_button(w, levels_panel, "Privacy", "隐私政策", {0, 1}, {150, 48}, {}, style::kSlate);
  privacy.get<engine::Button>()->bind(privacy.add<ads::YszcScripte>(), "clickMore");

  auto& entry = labelled_button(w, levels_panel, "GameCenter", "Game centre", {1, 1}, {170, 48}, {}, style::kCoral);
  // The caption keeps clear of the badge on the entry's upper right.
  if (auto* label = entry.find("Label")) ui::place(*label, {{0, 0}, {1, 0.78f}, {-16, 0}, {0, 0}});
  auto& badge = ui::box(w, entry, "Gift", {1, 1}, {1, 1}, {52, 20}, {-30, 0});
  ui::image(badge, style::kGold, false);
  ui::text(ui::fill(w, badge, "Label"), "Daily", 15, style::kInk);

  auto& dialog = ui::fill(w, *parts.canvas, "GameCenterDialog");
  ui::image(dialog, style::kDim);
  auto& card = ui::box(w, dialog, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 360});
  ui::image(card, style::kCard);
  ui::text(ui::box(w, card, "Title", {0, 1}, {1, 1}, {0, 70}, {0, -60}), "Game centre", 44, style::kInk);
  ui::text(ui::box(w, card, "Body", {0, 0.5f}, {1, 0.5f}, {-60, 80}, {0, 20}),
           "Visit the game centre once a day\nfor a small gift.", 26, style::kMuted);
  auto& go = labelled_button(w, card, "Go", "Go", {0.5f, 0}, {200, 64}, {-115, 70}, style::kTeal, 28);
  auto& later = labelled_button(w, card, "Later", "Later", {0.5f, 0}, {200, 64}, {115, 70}, style::kSlate, 28);
  engine::ObjectRef dialog_ref = &dialog;
  auto close = [dialog_ref] {
    if (auto* d = dialog_ref.get()) d->set_active(false);
  };
  later.get<engine::Button>()->bind(close);
  dialog.set_active(false);
  parts.game_center_dialog = &dialog;

  auto& vivo = entry.add<ads::VivoScript>([&](ads::VivoScript& v) {
    v.gamecenterLayer = &dialog;
    v.btn1 = &entry;
    v.btn2 = &badge;
  });
  entry.get<engine::Button>()->bind(vivo, "clickbtn");
  go.get<engine::Button>()->bind(vivo, "open");
  go.get<engine::Button>()->bind(close);
}

}  // namespace scenes
