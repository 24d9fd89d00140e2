#pragma once
// The game's look, shared by the screen builders: its colours and its captioned and icon buttons.
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace scenes::style {

inline constexpr engine::Color kInk{0.16f, 0.2f, 0.3f, 1};       // titles
inline constexpr engine::Color kBody{0.2f, 0.22f, 0.27f, 1};     // labels and captions
inline constexpr engine::Color kMuted{0.4f, 0.42f, 0.45f, 1};    // subtitles
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kTeal{0.16f, 0.62f, 0.56f, 1};    // main actions
inline constexpr engine::Color kSlate{0.27f, 0.48f, 0.62f, 1};   // secondary actions
inline constexpr engine::Color kCoral{0.9f, 0.45f, 0.35f, 1};    // rewards, the daily entry
inline constexpr engine::Color kGold{0.96f, 0.8f, 0.3f, 1};
inline constexpr engine::Color kPaper{0.95f, 0.93f, 0.89f, 1};   // panel backgrounds
inline constexpr engine::Color kCard{0.98f, 0.97f, 0.95f, 1};    // dialog cards
inline constexpr engine::Color kDim{0.05f, 0.06f, 0.1f, 0.7f};   // behind a dialog

// A coloured button with a caption in a child "Label", anchored at `anchor`; bind its Button.
engine::SceneObject& labelled_button(engine::World& w, engine::SceneObject& parent, std::string name,
                                     const std::string& caption, engine::Vec2 anchor, engine::Vec2 size,
                                     engine::Vec2 offset, engine::Color c, int font = 24);

// A square-ish button showing `icon` (a white picture) over a coloured face; bind its Button.
engine::SceneObject& icon_button(engine::World& w, engine::SceneObject& parent, std::string name,
                                 std::shared_ptr<engine::Sprite> icon, engine::Vec2 anchor, engine::Vec2 size,
                                 engine::Vec2 offset, engine::Color c);

}  // namespace scenes::style
