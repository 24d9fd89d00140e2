#pragma once
// The self-ads the desktop host answers native-image requests with: our own made-up games, whose
// pictures ship in the streaming assets' "selfad" folder.
#include <cstddef>
#include <string>

namespace platform {

struct SelfAd {
  std::string game;        // the advertised game's name
  std::string descriptor;  // the answer, "clickBnText,...;logo,...;img,...;icon,...;"
};

// The self-ad for the n-th request (0 first): the games in turn, with picture paths under
// `streaming_assets`, captioned in Chinese for a domestic build.
SelfAd shipped_self_ad(size_t n, const std::string& streaming_assets, bool chinese);

}  // namespace platform
