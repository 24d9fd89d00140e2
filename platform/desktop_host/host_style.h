#pragma once
// Colours of the desktop host's overlays (a phone SDK's look, not the game's).
#include "engine/math.h"

namespace platform {

inline constexpr engine::Color kInk{0.13f, 0.16f, 0.22f, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kTeal{0.16f, 0.62f, 0.56f, 1};
inline constexpr engine::Color kDim{0.04f, 0.05f, 0.08f, 0.86f};

// Sizes in dp, as a phone SDK lays out its views; one dp is one unit of the host's canvases.
inline constexpr float kBannerDp = 50;  // the anchored banner strip along the bottom edge
inline constexpr float kEdgeDp = 6;     // the native card's distance from the screen's edges
inline constexpr float kCardMarginDp = 24;  // what a narrow window keeps in view beside a card or video

}  // namespace platform
