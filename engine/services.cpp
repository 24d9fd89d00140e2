#include <cctype>
#include <ctime>
#include <string>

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

DownloadKind download_kind(std::string_view url) {
  auto colon = url.find("://");
  if (colon == std::string_view::npos) return url.empty() ? DownloadKind::refused : DownloadKind::file_path;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https" ? DownloadKind::http : DownloadKind::refused;
}

void fill_default_services(Services& s, Log& log) {
  if (!s.settings) s.settings = null_settings(log);
  if (!s.host) s.host = null_host(log);
  if (!s.downloader) s.downloader = null_downloader(log);
  if (!s.audio) s.audio = null_audio(log);
  if (!s.resources) s.resources = null_resources(log);
  if (!s.interstitial) s.interstitial = null_interstitial(log);
  if (!s.text_measure) s.text_measure = std::make_shared<EstimatedTextMeasure>();
  if (!s.characters) s.characters = null_characters(log);
  if (!s.today) s.today = local_date;
}

}  // namespace engine
