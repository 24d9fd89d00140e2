#pragma once
// Key codes of engine::Input. Letters and digits are their lower-case ASCII codes ('a', '7'), the
// zoom keys '+' and '-'; these name the others.
namespace engine {

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;

inline constexpr int kKeyUp = 273;
inline constexpr int kKeyDown = 274;
inline constexpr int kKeyRight = 275;
inline constexpr int kKeyLeft = 276;

}  // namespace engine
