#pragma once
#include <string>
#include <vector>

#include "engine/services.h"

namespace engine {

// Interstitial SDK double: records "cache" and "show" in order.
class RecordingInterstitial : public InterstitialSdk {
 public:
  void cache() override { calls.push_back("cache"); }
  void show() override { calls.push_back("show"); }
  size_t count(const std::string& what) const {
    size_t n = 0;
    for (auto& c : calls) n += c == what;
    return n;
  }
  std::vector<std::string> calls;
};

}  // namespace engine
