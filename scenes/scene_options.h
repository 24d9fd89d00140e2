#pragma once
// What the scenes take from the program's options.
#include <string>

namespace scenes {

struct SceneOptions {
  std::string region = "EN";  // EN, CN or APP: the build the ad manager and the texts follow
  std::string levels_dir;     // play this folder of pictures instead of the built-in levels
  bool dev = false;           // developer shortcuts (A: reset progress, N: next level)

  // CN and APP are the domestic builds: Chinese texts, the domestic ad SDK.
  bool domestic() const { return region == "CN" || region == "APP"; }
};

}  // namespace scenes
