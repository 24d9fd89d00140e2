#include <ctime>

#include "engine/null_services.h"
#include "engine/text_estimate.h"
#include "engine/world_internals.h"

namespace engine {

Pending<DownloadResult> Downloader::texture(const std::string& url, const std::string& lane) {
  Pending<DownloadResult> result;
  auto done = [result](DownloadResult r) { result.complete(std::move(r)); };
  if (lane.empty()) fetch(url, std::move(done));
  else fetch_in_lane(url, lane, std::move(done));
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

void fill_default_services(Services& s, Log& log) {
  if (!s.settings) s.settings = null_settings(log);
  if (!s.host) s.host = null_host(log);
  if (!s.downloader) s.downloader = null_downloader(log);
  if (!s.audio) s.audio = null_audio(log);
  if (!s.resources) s.resources = null_resources(log);
  if (!s.interstitial) s.interstitial = null_interstitial(log);
  if (!s.text_measure) s.text_measure = std::make_shared<EstimatedTextMeasure>();
  if (!s.today) s.today = local_date;
}

}  // namespace engine
