#pragma once
// A world with a recording host and in-memory settings, and the "ADManager" object as the scenes
// build it, for the ad layer's tests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ADManager.h"
#include "engine/object.h"
#include "engine/testing/memory_settings.h"
#include "engine/testing/recording_host.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace ads::testing {

class AdTest : public ::testing::Test {
 protected:
  std::shared_ptr<engine::RecordingHost> host = std::make_shared<engine::RecordingHost>();
  std::shared_ptr<engine::MemorySettings> settings = std::make_shared<engine::MemorySettings>();
  engine::Date date{2026, 3, 5};
  std::unique_ptr<engine::World> world_;

  AdTest() { host->answers["getGGtype"] = 1; }

  engine::World& world() {
    if (!world_) {
      engine::Services s;
      s.host = host;
      s.settings = settings;
      s.today = [this] { return date; };
      world_ = std::make_unique<engine::World>(std::move(s));
    }
    return *world_;
  }
  engine::Log& log() { return world().log(); }

  // The "ADManager" object with Canvas_AD, the logo cover "Image", ADTest and its placeholders.
  ADManager& add_manager(std::function<void(ADManager&)> configure = {}) {
    auto& w = world();
    auto& root = w.create("ADManager");
    auto& canvas = w.create("Canvas_AD", {.parent = &root});
    canvas.add<engine::RectElement>([](engine::RectElement& r) {
      r.anchor_min = {0, 0};
      r.anchor_max = {1, 1};
      r.size = {0, 0};
    });
    canvas.add<engine::Canvas>();
    w.create("Image", {.parent = &canvas}).add<engine::RectElement>();
    auto& test = w.create("ADTest", {.parent = &canvas});
    test.add<engine::RectElement>();
    auto& banner = w.create("bannerTest", {.parent = &test});
    banner.add<engine::RectElement>([](engine::RectElement& r) { r.size = {300, 90}; });
    for (const char* name : {"native", "nativeImg", "InsertTest", "videoTest", "InsertVideo", "gameCenterDialog"})
      w.create(name, {.parent = &test});
    return root.add<ADManager>([&](ADManager& m) {
      if (configure) configure(m);
    });
  }

  // Steps frames of `dt` real seconds until `seconds` have passed.
  void run(double seconds, float dt = 0.1f) {
    long frames = std::lround(seconds / dt);
    for (long i = 0; i < frames; ++i) world().step(dt);
  }

  // Host calls named `method` so far.
  size_t calls(std::string_view method) const { return host->count(method); }

  // Steps like run() and returns the real time at the end of each frame that made a call to `method`.
  std::vector<double> call_times(std::string_view method, double seconds, float dt = 0.1f) {
    std::vector<double> out;
    long frames = std::lround(seconds / dt);
    for (long i = 0; i < frames; ++i) {
      size_t before = host->count(method);
      world().step(dt);
      for (size_t n = host->count(method); n > before; --n) out.push_back(world().time().real_time);
    }
    return out;
  }
};

}  // namespace ads::testing
