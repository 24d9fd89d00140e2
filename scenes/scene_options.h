#pragma once
// What the scenes take from the program's options.
#include <string>

namespace scenes {

struct SceneOptions {
  std::string region = "EN";  // EN, CN or APP: the build the ad manager and the texts follow
  std::string levels_dir;     // play this folder of pictures instead of the built-in levels
  std::string pictures_dir;   // the pictures the player added (kept here when dropped); empty: none
  bool dev = false;           // developer shortcuts (A: reset progress, N: next level)
  bool desktop = false;       // a desktop build: a quit button, the window's own keys

  // CN and APP are the domestic builds: Chinese texts, the domestic ad SDK.
  bool domestic() const { return region == "CN" || region == "APP"; }
};

}  // namespace scenes
