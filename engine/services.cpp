#include <ctime>

#include "engine/testing/estimated_text.h"
#include "engine/testing/fake_downloader.h"
#include "engine/testing/memory_resources.h"
#include "engine/testing/memory_settings.h"
#include "engine/testing/recording_audio.h"
#include "engine/testing/recording_host.h"
#include "engine/testing/recording_interstitial.h"
#include "engine/world_internals.h"

namespace engine {

Pending<DownloadResult> Downloader::texture(const std::string& url) {
  Pending<DownloadResult> result;
  fetch(url, [result](DownloadResult r) { result.complete(std::move(r)); });
  return result;
}

namespace {
Date local_date() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (!localtime_r(&now, &parts)) return {};
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}
}  // namespace

void fill_default_services(Services& s) {
  if (!s.settings) s.settings = std::make_shared<MemorySettings>();
  if (!s.host) s.host = std::make_shared<RecordingHost>();
  if (!s.downloader) s.downloader = std::make_shared<FakeDownloader>();
  if (!s.audio) s.audio = std::make_shared<RecordingAudio>();
  if (!s.resources) s.resources = std::make_shared<MemoryResources>();
  if (!s.interstitial) s.interstitial = std::make_shared<RecordingInterstitial>();
  if (!s.text_measure) s.text_measure = std::make_shared<EstimatedTextMeasure>();
  if (!s.today) s.today = local_date;
}

}  // namespace engine
