#pragma once
// The pointer actions a Java host feeds the game through CubepaintGame.pointer, with the names of
// their constants on the Java side (the JVM test holds the two to each other).
#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

enum class PointerAction : int32_t { down = 0, move = 1, up = 2 };

struct PointerActionName {
  PointerAction action;
  std::string_view java_name;  // the constant's name in com.cubepaint.host.CubepaintGame
};

inline constexpr std::array<PointerActionName, 3> kPointerActions = {{
    {PointerAction::down, "POINTER_DOWN"},
    {PointerAction::move, "POINTER_MOVE"},
    {PointerAction::up, "POINTER_UP"},
}};

// The action with that number, or false when there is none.
constexpr bool pointer_action(int32_t value, PointerAction& out) {
  for (const PointerActionName& a : kPointerActions)
    if (int32_t(a.action) == value) {
      out = a.action;
      return true;
    }
  return false;
}

}  // namespace platform
