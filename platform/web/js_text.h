#pragma once
// Texts the JavaScript halves hand back (allocated on the program's heap with allocateUTF8).
#include <cstdlib>
#include <string>

namespace platform {

// The text at `s`, which this frees; empty for a null.
inline std::string take_js_text(char* s) {
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

}  // namespace platform
