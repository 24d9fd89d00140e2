#pragma once
// Target region of a build.
#include <cstdint>

namespace ads {

// EN overseas; CN domestic; APP domestic application (behaves as CN everywhere).
enum class gnhw : int32_t { EN = 0, CN = 1, APP = 2 };

}  // namespace ads
