#include "app/services.h"

#include "app/host_log.h"
#include "app/interstitial_card.h"

#include "engine/testing/memory_settings.h"
#include "platform/curl/curl_downloader.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sdl_resources.h"

namespace app {

engine::Services make_services(const Options& options, engine::World& world) {
  engine::Services s;
  // One host log for the program: the host bridge and the SDK stand-ins write to it.
  auto host_log = make_host_log(options, world);
  s.settings = std::make_shared<engine::MemorySettings>();  // until platform/sqlite lands
  platform::ResourcesConfig resources;
  resources.font_path = options.font;
  s.resources = std::make_shared<platform::SdlResources>(world.log(), resources);
  s.audio = std::make_shared<platform::MixerAudio>(world.log());
  s.downloader = std::make_shared<platform::CurlDownloader>(world.log());
  // --- host bridge (desktop host) goes here
  // --- interstitial SDK (interstitial card) goes here
  s.interstitial = std::make_shared<InterstitialCard>(world, host_log);
  // --- today's date (--date) goes here
  return s;
}

}  // namespace app
