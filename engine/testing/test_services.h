#pragma once
// Every service as its test double, for a world a test builds: World w(engine::test_services()).
// Tests that look into a double make it themselves and pass it in the same way.
#include <memory>

#include "engine/testing/fake_downloader.h"
#include "engine/testing/memory_paintings.h"
#include "engine/testing/memory_resources.h"
#include "engine/testing/memory_settings.h"
#include "engine/testing/recording_audio.h"
#include "engine/testing/recording_host.h"
#include "engine/testing/recording_interstitial.h"
#include "engine/world.h"

namespace engine {

inline Services test_services() {
  return {.settings = std::make_shared<MemorySettings>(),
          .paintings = std::make_shared<MemoryPaintings>(),
          .host = std::make_shared<RecordingHost>(),
          .downloader = std::make_shared<FakeDownloader>(),
          .audio = std::make_shared<RecordingAudio>(),
          .resources = std::make_shared<MemoryResources>(),
          .interstitial = std::make_shared<RecordingInterstitial>()};
}

}  // namespace engine
