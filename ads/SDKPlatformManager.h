#pragma once
// A process-wide platform object with an empty initialisation hook; nothing in the game uses it.

namespace ads {

class SDKPlatformManager {
 public:
  // The one instance, made on first use.
  static SDKPlatformManager& getInstance();
  // Does nothing.
  void SDKInit() {}

 private:
  SDKPlatformManager() = default;
};

}  // namespace ads
