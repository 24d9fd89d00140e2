#pragma once
// Where the game's files are: the assets folder and the UI font.
#include <string>

namespace platform {

// The assets folder: $CUBEPAINT_ASSETS when set, else share/cubepaint beside the executable's
// folder (an installed program: bin/cubepaint), else the first "assets" folder (holding levels/)
// in the executable's folder or one above it (a build tree inside the repo), else ./assets, else
// the source tree's assets the program was built from (not in a packaged build). Empty when none
// exists.
std::string find_assets_root();

// The first font file that covers Chinese among the known system locations (WenQuanYi Micro
// Hei first); empty when none is installed.
std::string find_cjk_font();

}  // namespace platform
