#pragma once
// The developer command --export-texts [FILE]: builds the game scene without a window, runs its
// first frame and writes the texts of "Canvas" as language-table rows.
#include <string>

#include "app/options.h"

namespace app {

// Where the export goes: FILE when given; else E:/languageconfig.txt on a system with drive
// letters, and languageconfig.txt in the data folder (--data-dir) elsewhere.
std::string export_texts_path(const Options& options);

// Writes the file anew and prints its path; the old file is replaced only by a complete new one
// (a temporary file beside it, then a rename). 0 on success; 1, with a message naming the path on
// stderr, when it can't be written or what stands there is not a regular file (a folder, a FIFO,
// a device, a link to one), which is left alone.
int export_texts(const Options& options);

}  // namespace app
