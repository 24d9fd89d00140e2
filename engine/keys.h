#pragma once
// Key codes of engine::Input beyond ASCII. Letters and digits are their lower-case ASCII codes
// ('a', '7'); these name the keys that have no character.
namespace engine {

inline constexpr int kKeyEscape = 27;  // ASCII, named for the back step it stands for
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyUp = 273;
inline constexpr int kKeyDown = 274;
inline constexpr int kKeyRight = 275;
inline constexpr int kKeyLeft = 276;

}  // namespace engine
