// The text handling of the program's output files, on any bytes: made valid UTF-8, written into
// a JSON string (host log, scene dump), shown in a message, and exported as a language-table row
// through the whole-file replacement the text export uses. Each must keep what it promises:
// valid UTF-8 out, valid text unchanged, the row written exactly or the text skipped as
// number-like, and the dump readable as JSON with the text in it.
// fuzz-links: app_lib
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ads/ADManager.h"
#include "drive/host_log.h"
#include "drive/output_file.h"
#include "drive/scene_dump.h"
#include "engine/object.h"
#include "engine/printable.h"
#include "engine/testing/memory_settings.h"
#include "engine/testing/recording_host.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "fuzz/fuzz_world.h"
#include "i18n/FileManager.h"
#include "i18n/LanguageManager.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool is_valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = engine::utf8_sequence(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

void check_texts(std::string_view s) {
  const std::string valid = engine::valid_utf8(s);
  check(is_valid_utf8(valid));
  check(engine::valid_utf8(valid) == valid);
  check(!is_valid_utf8(s) || valid == s);
  // Each bad byte is one U+FFFD (three bytes) in place of itself.
  size_t bad = 0;
  for (size_t i = 0; i < s.size();) {
    size_t n = engine::utf8_sequence(s, i);
    bad += n == 0;
    i += n ? n : 1;
  }
  check(valid.size() == s.size() + 2 * bad);

  check(nlohmann::json::parse(drive::json_string(s)).get<std::string>() == valid);

  const std::string shown = engine::printable(s);
  check(is_valid_utf8(shown));
  for (unsigned char c : shown) check(c >= 0x20 && c != 0x7f);
}

// A world with the two managers the export needs and a canvas holding one text, `s`.
void check_export_and_dump(const std::string& s) {
  auto host = std::make_shared<engine::RecordingHost>();
  host->answers["getGGtype"] = 1;
  host->answers["getLanguageType"] = 2;
  engine::World world(engine::Services{.settings = std::make_shared<engine::MemorySettings>(), .host = host});
  world.create("ADManager").add<ads::ADManager>();
  auto& manager = world.create("LanguageManager").add<i18n::LanguageManager>();
  auto& canvas = world.create("Canvas");
  canvas.add<engine::RectElement>();
  auto& label = world.create(s, {.parent = &canvas});
  label.add<engine::RectElement>();
  label.add<engine::Text>([&](engine::Text& t) { t.text = s; });
  world.step(0.02f);
  const std::string shown = label.get<engine::Text>()->text;  // as the language manager left it

  static const auto folder = fuzzing::scratch_folder("output_text");
  const std::string path = (folder / "languageconfig.txt").string();
  {
    drive::ReplacedFile file(path);
    check(file.ok());
    manager.printTextArrr = true;
    manager.export_file = file.temp_path();
    i18n::FileManager::partText(canvas);
    check(file.commit());
  }
  std::ifstream in(path, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), {}};
  const std::string row = "\xEF\xBB\xBF{\"1.0\",\"\",\"" + shown + "\"},\n";
  check(written == (i18n::FileManager::IsNumeric(shown, world.characters()) ? std::string() : row));

  // The dump takes any object name and any text; what it writes reads back, valid text as it
  // was and bad bytes as U+FFFD (its own last guard: text from outside is made valid earlier).
  nlohmann::json dump = nlohmann::json::parse(drive::scene_dump_text(world, 0));
  const nlohmann::json& last = dump["objects"].back();
  if (is_valid_utf8(s)) {
    check(last.value("path", "") == "Canvas/" + s);
    check(last.value("text", "") == shown);
  } else {
    check(last.value("path", "").find("\xEF\xBF\xBD") != std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string s(reinterpret_cast<const char*>(data), size);
  check_texts(s);
  check_export_and_dump(s);
  return 0;
}
