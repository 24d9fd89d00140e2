#include "engine/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string shortest_decimal(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  // Every whole float below 2^63 is exact as a long long.
  if (v == std::trunc(v) && std::fabs(v) < 9.2e18f) return std::to_string(static_cast<long long>(v));
  char buf[48];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
    if (std::strtof(buf, nullptr) == v) break;  // nine digits always read back
  }
  return buf;
}

}  // namespace engine
