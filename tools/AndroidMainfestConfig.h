#pragma once
// The values the build configuration tool writes unless told otherwise: one set for the
// standard edition and one for the Chinese edition, which shares the company name. The defaults
// are placeholders; a real build passes its own values (the app key through the environment).
#include <string>

namespace tools {

struct AndroidMainfestConfig {
  static inline std::string companeName = "kqmzpvtrwhe";
  static inline std::string productName = "kqmzpvtrwhe";
  static inline std::string packageName = "kqmzpvtrwhe";
  static inline std::string umentKey = "kqmzpvtrwhe";
  static inline std::string chinese_productName = "kqmzpvtrwhe";
  static inline std::string chinese_packageName = "com.ttt.ttt";
  static inline std::string chinese_umentKey = "kqmzpvtrwhe";
};

}  // namespace tools
