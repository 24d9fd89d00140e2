#include "app/services.h"

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "drive/host_log.h"
#include "drive/logging_host.h"
#include "engine/printable.h"
#include "platform/desktop_host/desktop_host.h"
#include "platform/desktop_host/interstitial_card.h"

#include "engine/services.h"
#include "platform/curl/curl_downloader.h"
#include "platform/icu/icu_characters.h"
#include "platform/picture/picture_codec.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sdl_resources.h"
#include "platform/sdl/ttf_text_measure.h"
#include "platform/sqlite/open_settings.h"

namespace app {

namespace {

// The host a desktop player gets, answering as the options say.
std::shared_ptr<engine::HostBridge> desktop_host(const Options& options, engine::World& world,
                                                 std::function<void()> quit) {
  platform::DesktopHostConfig host;
  host.ggtype_fails = options.ggtype == "fail";
  int32_t ggtype = 1;
  auto [end, error] = std::from_chars(options.ggtype.data(), options.ggtype.data() + options.ggtype.size(), ggtype);
  if (!host.ggtype_fails && (error != std::errc() || end != options.ggtype.data() + options.ggtype.size()))
    world.log().write("--ggtype '" + options.ggtype + "' is not a number; the desktop host answers 1",
                      engine::Severity::warning);
  if (!host.ggtype_fails) host.ggtype = error == std::errc() ? ggtype : 1;
  host.language = options.language;
  host.no_fill = options.no_fill;
  host.domestic = options.region != "EN";  // CN and APP builds carry a domestic ad SDK
  host.quit = std::move(quit);
  return std::make_shared<platform::DesktopHost>(world, host);
}

}  // namespace

bool RunLogs::failed(const engine::World& world) const {
  return world.log().mirror_failed() || (host_log && host_log->failed());
}

RunLogs open_logs(const Options& options, engine::World& world) {
  RunLogs logs;
  // The terminal gets warnings, errors and the start-up line; --verbose and the --log file get all.
  world.log().set_echo(true);
  world.log().set_echo_threshold(options.verbose ? engine::Severity::info : engine::Severity::notice);
  auto unwritable = [](const char* option, const std::string& path) {
    return std::string(option) + " '" + engine::printable(path) + "' can't be written (" + std::strerror(errno) + ")";
  };
  if (!options.log_file.empty() && !world.log().mirror_to_file(options.log_file))
    logs.error = unwritable("--log", options.log_file);
  // One host log for the program: the host bridge and the SDK stand-ins write to it.
  logs.host_log = drive::make_host_log(std::string(), world);
  // The files keep every line; memory keeps only the newest, so a long run's memory stays flat.
  world.log().set_kept_lines(kProgramKeptLines);
  logs.host_log->set_kept_entries(kProgramKeptLines);
  if (logs.error.empty() && !options.host_log.empty() && !logs.host_log->open(options.host_log, world.log()))
    logs.error = unwritable("--host-log", options.host_log);
  return logs;
}

engine::Services make_services(const Options& options, engine::World& world, std::function<void()> quit,
                               HostFactory make_host, std::shared_ptr<drive::HostLog> host_log) {
  engine::Services s;
  if (!host_log) host_log = drive::make_host_log(options.host_log, world);
  platform::Stores stores = platform::open_stores(options.data_dir, world.log());
  s.settings = std::move(stores.settings);
  s.paintings = std::move(stores.paintings);
  // One decoder for the pictures read from the assets and those fetched by the downloader.
  auto pictures = std::make_shared<platform::PictureCodec>();
  platform::ResourcesConfig resources;
  resources.font_path = options.font;
  resources.pictures = pictures;
  s.resources = std::make_shared<platform::SdlResources>(world.log(), resources);
  s.audio = std::make_shared<platform::MixerAudio>(world.log());
  auto font = s.resources->default_font();
  s.text_measure = std::make_shared<platform::TtfTextMeasure>(world.log(), font ? font->path : std::string());
  s.downloader = std::make_shared<platform::CurlDownloader>(world.log(), pictures);
  s.characters = std::make_shared<platform::IcuCharacters>();
  // --- host bridge (the desktop host unless one is given) goes here
  std::shared_ptr<engine::HostBridge> host =
      make_host ? make_host(world) : desktop_host(options, world, std::move(quit));
  s.host = std::make_shared<drive::LoggingHost>(std::move(host), host_log);
  // --- interstitial SDK (interstitial card) goes here
  s.interstitial = std::make_shared<drive::LoggingInterstitial>(std::make_shared<platform::InterstitialCard>(world), host_log);
  // --- today's date (--date) goes here
  engine::Date d;
  if (!options.date.empty() &&
      std::sscanf(options.date.c_str(), "%4d-%2d-%2d", &d.year, &d.month, &d.day) == 3 && d.day >= 1 && d.day <= 31) {
    s.today = [d] { return d; };
  } else if (!options.date.empty()) {
    world.log().write("--date '" + options.date + "' is not YYYY-MM-DD; the system date is used",
                      engine::Severity::warning);
  }
  return s;
}


scenes::SceneOptions scene_options(const Options& options) {
  // The pictures a player adds live next to the settings, in the data folder.
  std::optional<std::string> data = platform::settings_folder(options.data_dir);
  return {.region = options.region,
          .levels_dir = options.levels_dir,
          .pictures_dir = data ? (std::filesystem::path(*data) / "pictures").string() : std::string(),
          .dev = options.dev};
}

}  // namespace app
