// Host messages to the assembled game scene, then a scene dump. One message a line, each
// followed by a frame: "METHOD ARG" goes to "ADManager" (as the host sends its callbacks),
// "@OBJECT METHOD ARG" to another object; a line without a space after METHOD has no argument.
// Every text the host sends must enter the game as valid UTF-8: the dump is made with the strict
// encoder, which throws on a bad byte, and what the program writes must read back as JSON.
// fuzz-links: app_lib
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "drive/scene_dump.h"
#include "engine/resources.h"
#include "fuzz/fuzz_world.h"

namespace {

constexpr size_t kMaxMessages = 64;

std::shared_ptr<engine::Texture> level(int w, int h, int colours) {
  auto t = engine::Texture::solid("level", w, h, engine::Color{0, 0, 0, 0});
  for (int i = 0; i < w * h; ++i) t->set_pixel(i % w, i / w, engine::Color{float(i % colours) / colours, 0.4f, 0.6f, 1});
  return t;
}

void send(engine::World& world, std::string_view line) {
  std::string object = "ADManager";
  if (!line.empty() && line.front() == '@') {
    size_t space = line.find(' ');
    object = std::string(line.substr(1, space == std::string_view::npos ? line.npos : space - 1));
    line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
  }
  size_t space = line.find(' ');
  std::optional<std::string> arg;
  if (space != std::string_view::npos) arg = std::string(line.substr(space + 1));
  world.post_message(object, std::string(line.substr(0, space)), std::move(arg));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto levels = fuzzing::scratch_folder("host_messages") / "levels";
  std::filesystem::create_directories(levels);
  fuzzing::GameWorld game(levels);
  game.add_level("01.png", level(2, 1, 2));
  game.add_level("02.png", level(4, 3, 3));
  game.start(scenes::kGameScene);
  engine::World& world = *game.world;
  world.step(0.05f);  // the level panel and its self-ad, which asks the host for a descriptor

  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (size_t n = 0; n < kMaxMessages && !text.empty(); ++n) {
    size_t end = text.find('\n');
    send(world, text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    world.step(0.05f);
  }
  world.step(0.5f);  // downloads named by a descriptor fail or land; their pictures show

  (void)drive::scene_dump(world, 1.0).dump();  // throws on text that is not valid UTF-8
  if (nlohmann::json::parse(drive::scene_dump_text(world, 1.0))["objects"].empty()) __builtin_trap();
  return 0;
}
