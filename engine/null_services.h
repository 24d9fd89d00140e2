#pragma once
// Stand-ins for the services a world was given none of. Each does nothing, fails what cannot
// succeed without the real service (a host query has no answer, a download finds nothing), and
// says once in the log that the service is missing. They write to the log they were made with,
// which must outlive them (the world's own does).
#include <memory>

#include "engine/log.h"
#include "engine/services.h"

namespace engine {

std::shared_ptr<SettingsStore> null_settings(Log& log);
std::shared_ptr<PaintingStore> null_paintings(Log& log);
std::shared_ptr<HostBridge> null_host(Log& log);
std::shared_ptr<Downloader> null_downloader(Log& log);
std::shared_ptr<AudioDevice> null_audio(Log& log);
std::shared_ptr<Resources> null_resources(Log& log);
std::shared_ptr<InterstitialSdk> null_interstitial(Log& log);
// Knows the digits 0 to 9 only; says so once, at the first question about another character.
std::shared_ptr<CharacterClasses> null_characters(Log& log);

}  // namespace engine
