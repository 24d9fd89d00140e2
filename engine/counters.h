#pragma once
// Counters kept in the 32-bit settings: a sum that would pass a limit stops at it, so a counter
// near the maximum never wraps to a negative value that is then stored.
#include <cstdint>
#include <limits>

namespace engine {

inline int32_t saturating_add(int32_t a, int32_t b) {
  int64_t sum = int64_t(a) + int64_t(b);
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(sum);
}

}  // namespace engine
