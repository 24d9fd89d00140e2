// The settings dialog: sound on or off and its volume (a bar to press or drag, with - and +),
// kept across runs. It opens from the level panel's gear button and the pause dialog's.
#include <memory>

#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "engine/world.h"
#include "helps/sound_settings.h"
#include "scenes/game_parts.h"
#include "scenes/scene_style.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

constexpr float kCardW = 620, kCardH = 350;
// Across a row, from the card's left edge: the label, then the controls.
constexpr float kLabelX = 40, kLabelW = 150, kControlsX = 200, kButton = 52, kBarW = 180, kStep = 10;

}  // namespace

void build_settings_dialog(engine::World& w, GameSceneParts& parts) {
  using style::labelled_button;
  auto& dialog = ui::fill(w, *parts.canvas, "SettingsDialog");
  ui::image(dialog, style::kDim);
  auto& card = ui::box(w, dialog, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {kCardW, kCardH});
  ui::image(card, style::kCard);
  ui::text(ui::box(w, card, "Title", {0, 1}, {1, 1}, {-40, 64}, {0, -52}), "Settings", 44, style::kInk);

  // Sound: a switch.
  const float sound_y = -132, volume_y = -212;
  auto& sound = ui::box(w, card, "SoundLabel", {0, 1}, {0, 1}, {kLabelW, kButton}, {kLabelX + kLabelW / 2, sound_y});
  ui::text(sound, "Sound", 28, style::kBody).align = engine::TextAlign::left;
  auto& toggle = labelled_button(w, card, "SoundSwitch", "On", {0, 1}, {150, kButton}, {kControlsX + 75, sound_y},
                                 style::kTeal, 26);

  // Volume: - [bar] + and the percentage.
  auto& volume = ui::box(w, card, "VolumeLabel", {0, 1}, {0, 1}, {kLabelW, kButton}, {kLabelX + kLabelW / 2, volume_y});
  ui::text(volume, "Volume", 28, style::kBody).align = engine::TextAlign::left;
  float x = kControlsX;
  auto next = [&](float width) {
    float centre = x + width / 2;
    x += width + kStep;
    return centre;
  };
  auto& quieter = labelled_button(w, card, "Quieter", "−", {0, 1}, {kButton, kButton}, {next(kButton), volume_y},
                                  style::kSlate, 32);
  auto& track = ui::box(w, card, "VolumeBar", {0, 1}, {0, 1}, {kBarW, kButton}, {next(kBarW), volume_y});
  ui::image(track, {1, 1, 1, 0});  // the whole height takes the pointer
  auto& groove = ui::box(w, track, "Groove", {0, 0.5f}, {1, 0.5f}, {0, 14});
  ui::image(groove, {0.86f, 0.88f, 0.9f, 1}, false);
  auto& fill = ui::box(w, groove, "Fill", {0, 0}, {1, 1}, {0, 0});
  fill.get<engine::RectElement>()->pivot = {0, 0.5f};
  ui::image(fill, style::kTeal, false);
  auto& louder = labelled_button(w, card, "Louder", "+", {0, 1}, {kButton, kButton}, {next(kButton), volume_y},
                                 style::kSlate, 32);
  auto& percent = ui::box(w, card, "Percent", {0, 1}, {0, 1}, {kCardW - x - 20, kButton}, {(x + kCardW - 20) / 2, volume_y});
  auto& percent_text = ui::text(percent, "100%", 26, style::kMuted);

  auto& done = labelled_button(w, card, "Done", "Done", {0.5f, 0}, {210, 64}, {0, 58}, style::kTeal, 28);
  dialog.set_active(false);

  auto& state = w.create("SoundSettings");
  auto& settings = state.add<helps::SoundSettings>([&](helps::SoundSettings& s) {
    s.dialog = &dialog;
    s.switch_label = toggle.find("Label")->get<engine::Text>();
    s.switch_face = toggle.get<engine::Image>();
    s.track = &track;
    s.fill = &fill;
    s.percent = &percent_text;
    s.on_colour = style::kTeal;
    s.off_colour = style::kSlate;
  });
  engine::Ref<helps::SoundSettings> sound_ref = &settings;
  toggle.get<engine::Button>()->bind([sound_ref] {
    if (auto* s = sound_ref.get()) s->toggle();
  });
  quieter.get<engine::Button>()->bind([sound_ref] {
    if (auto* s = sound_ref.get()) s->quieter();
  });
  louder.get<engine::Button>()->bind([sound_ref] {
    if (auto* s = sound_ref.get()) s->louder();
  });
  // Opened over the pause dialog, it takes that dialog's card's place until it closes.
  engine::ObjectRef dialog_ref = &dialog;
  auto behind = std::make_shared<engine::ObjectRef>();
  done.get<engine::Button>()->bind([dialog_ref, behind] {
    if (auto* d = dialog_ref.get()) d->set_active(false);
    if (auto* b = behind->get()) b->set_active(true);
    *behind = {};
  });
  auto open_over = [dialog_ref, behind](engine::SceneObject* hidden) {
    engine::ObjectRef hide = hidden;
    return [dialog_ref, behind, hide] {
      if (auto* h = hide.get()) h->set_active(false);
      *behind = hide;
      if (auto* d = dialog_ref.get()) d->set_active(true);
    };
  };
  parts.settings_dialog = &dialog;

  // Its buttons: the level panel's, beside the other icons (level_panel.cpp places it), and the
  // pause dialog's, in its card's corner.
  if (parts.levels_panel)
    style::icon_button(w, *parts.levels_panel, "SettingsButton", parts.art.gear, {1, 1}, {48, 48}, {}, style::kSlate)
        .get<engine::Button>()
        ->bind(open_over(nullptr));
  if (auto* pause_card = parts.pause_panel ? parts.pause_panel->find("Card") : nullptr)
    style::icon_button(w, *pause_card, "SettingsButton", parts.art.gear, {1, 1}, {52, 52}, {-38, -38}, style::kSlate)
        .get<engine::Button>()
        ->bind(open_over(pause_card));
}

}  // namespace scenes
