#pragma once
// Where the game's files are: the assets folder and the UI font.
#include <string>

namespace platform {

// The assets folder: $CUBEPAINT_ASSETS when set, else <executable dir>/../../assets (a build
// tree inside the repo), else <executable dir>/assets, else ./assets. Empty when none exists.
std::string find_assets_root();

// The first font file that covers Chinese among the known system locations (WenQuanYi Micro
// Hei first); empty when none is installed.
std::string find_cjk_font();

}  // namespace platform
