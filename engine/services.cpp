/*
 * Shared logic behind the service interfaces: turning a callback download into an awaitable,
 * packing painted pixels into bits, sorting URLs by scheme, and filling service slots left empty.
 */
#include <bit>
#include <cctype>
#include <ctime>
#include <string>

#include "engine/null_services.h"
#include "engine/text_estimate.h"
#include "engine/world_internals.h"

namespace engine {

Pending<DownloadResult> Downloader::texture(const std::string& url, const std::string& lane) {
  Pending<DownloadResult> result;
  // The callback's copy shares its state with the returned one, so completing it wakes the routine
  // that awaits the result.
  auto done = [result](DownloadResult r) { result.complete(std::move(r)); };
  if (lane.empty()) fetch(url, std::move(done));
  else fetch_in_lane(url, lane, std::move(done));
  return result;
}

Painting Painting::blank(int32_t width, int32_t height) {
  Painting p;
  p.width = width;
  p.height = height;
  // Rounds up to whole bytes: 3 x 3 is 9 pixels, (9 + 7) / 8 = 2 bytes. A side below 1 gets no
  // bytes and fails well_formed().
  if (width > 0 && height > 0) p.painted.assign((size_t(width) * size_t(height) + 7) / 8, 0);
  return p;
}

bool Painting::well_formed() const {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || hints < 0) return false;
  const size_t pixels = size_t(width) * size_t(height);
  if (painted.size() != (pixels + 7) / 8) return false;
  // The last byte's bits past the last pixel stay clear, so two equal paintings compare equal.
  return pixels % 8 == 0 || (painted.back() >> (pixels % 8)) == 0;
}

bool Painting::at(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  const size_t i = size_t(y) * size_t(width) + size_t(x);
  // At width 10, pixel (3, 1) is i = 13: byte 1, bit 5. The size test covers a `painted` shorter
  // than the sides call for.
  return i / 8 < painted.size() && (painted[i / 8] >> (i % 8) & 1) != 0;
}

void Painting::set(int32_t x, int32_t y, bool on) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const size_t i = size_t(y) * size_t(width) + size_t(x);
  if (i / 8 >= painted.size()) return;
  if (on) painted[i / 8] = uint8_t(painted[i / 8] | (1u << (i % 8)));
  else painted[i / 8] = uint8_t(painted[i / 8] & ~(1u << (i % 8)));
}

// Counts whole bytes, so the result is right only while the bits past the last pixel stay clear,
// as set() leaves them.
size_t Painting::count() const {
  size_t n = 0;
  for (uint8_t b : painted) n += size_t(std::popcount(b));
  return n;
}

namespace {
Date local_date() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  // When the clock can't be converted, the result is a default Date.
  if (!localtime_r(&now, &parts)) return {};
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}
}  // namespace

DownloadKind download_kind(std::string_view url) {
  auto colon = url.find("://");
  if (colon == std::string_view::npos) return url.empty() ? DownloadKind::refused : DownloadKind::file_path;
  std::string scheme(url.substr(0, colon));
  // The cast matters: tolower is undefined for negative char values other than EOF.
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https" ? DownloadKind::http : DownloadKind::refused;
}

// Services already set are kept; only null slots are filled.
void fill_default_services(Services& s, Log& log) {
  if (!s.settings) s.settings = null_settings(log);
  if (!s.paintings) s.paintings = null_paintings(log);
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
