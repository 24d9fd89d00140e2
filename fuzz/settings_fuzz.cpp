// A settings database as the program may find it at start: the input is the file (and, after
// the marker "=WALFILE", its write-ahead log). It is opened the way the program opens it, so
// a damaged one is moved aside with its readable values and paintings kept, then read and
// written; what was just written must read back, and every painting read is well formed. It is
// read first as a file the program may not write.
// fuzz-links: platform_sqlite engine
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <optional>
#include <string_view>

#include "engine/log.h"
#include "fuzz/fuzz_world.h"
#include "platform/sqlite/open_settings.h"
#include "platform/sqlite/sqlite_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = fuzzing::scratch_folder("settings") / "data";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t marker = input.find("=WALFILE");
  std::ofstream(dir / "settings.db", std::ios::binary) << input.substr(0, marker);
  if (marker != std::string_view::npos)
    std::ofstream(dir / "settings.db-wal", std::ios::binary) << input.substr(marker + 8);

  // As read where it may not be written (the file stays as it is), then as opened to play.
  std::string unreadable;
  (void)platform::SqliteSettings::read_only((dir / "settings.db").string(), unreadable);
  engine::Log log;
  platform::Stores stores = platform::open_stores(dir.string(), log);
  auto& store = stores.settings;
  for (const char* picture : {"8x8:f01808a5658604f5", "many 1", "", "x"}) {
    std::optional<engine::Painting> p = stores.paintings->load(picture);
    if (p && !p->well_formed()) std::abort();
  }
  engine::Painting p = engine::Painting::blank(9, 7);
  p.set(8, 6, true);
  p.hints = 2;
  stores.paintings->save("8x8:f01808a5658604f5", p);
  if (stores.paintings->load("8x8:f01808a5658604f5") != p) std::abort();
  for (const char* key : {"firsttime", "coin", "level", "Level", "gooditme", "vivo_gamecenter_day"}) {
    if (store->has(key)) (void)store->get(key, -1);
  }
  store->set("coin", 123456);
  if (store->get("coin") != 123456) std::abort();  // the value being written is kept
  store->remove("level");
  if (store->has("level")) std::abort();
  store->set("level", -7);
  if (store->get("level") != -7) std::abort();
  return 0;
}
