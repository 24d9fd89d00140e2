// The layers hold: every #include of the program's sources points down (app -> scenes -> helps and
// the game folders -> engine; drive -> the game folders and engine; platform -> engine), and only
// platform/ sees a backend's headers. A failure names the file, the line and the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::set<std::string> kGameFolders = {"game", "ads", "selfad", "i18n", "audio", "player", "tools", "helps"};
const std::set<std::string> kSourceFolders = {"app",   "scenes", "helps",  "drive", "game",   "ads",   "selfad",
                                              "i18n",  "audio",  "player", "tools", "engine", "platform"};

// Known exceptions, each with its reason. app/ is not among them: it picks the backends, so it may
// include them and platform/.
struct Exception {
  const char* file;
  const char* header;
  const char* why;
};
// None now: the text export's Unicode digits are behind engine::CharacterClasses (ICU in
// platform/icu, the browser's own in platform/web).
const std::vector<Exception> kExceptions = {};

struct Include {
  std::string file;  // relative to the source root, "game/Spawner.cpp"
  int line;
  std::string header;  // as written, without the quotes or brackets
  bool system;         // <...>
};

std::string top_folder(const std::string& path) { return path.substr(0, path.find('/')); }

bool backend_header(const std::string& h) {
  static const std::regex backend(R"(^(SDL2?/|SDL[_.]|GL/|GLES|EGL/|KHR/|curl/|sqlite3\.h|jni\.h|jni_md\.h|png\.h|pngconf\.h|jpeglib\.h|jerror\.h|unicode/|emscripten/|emscripten\.h))");
  return std::regex_search(h, backend);
}

// Why `inc` points the wrong way, or "" when it is fine.
std::string wrong_way(const Include& inc) {
  const std::string from = top_folder(inc.file);
  if (backend_header(inc.header)) {
    if (from == "platform" || from == "app") return "";
    for (const Exception& e : kExceptions)
      if (inc.file == e.file && inc.header == e.header) return "";
    return "a backend header outside platform/";
  }
  if (inc.system) return "";
  const std::string to = top_folder(inc.header);
  if (!kSourceFolders.count(to)) return "";  // generated or third-party
  if (from == "engine" && to != "engine") return "the engine includes what stands on it";
  if (from == "platform" && to != "engine" && to != "platform") return "a backend includes what stands on the engine";
  if (kGameFolders.count(from) && (to == "platform" || to == "app" || to == "scenes" || to == "drive"))
    return "a game folder includes a backend, the program, a scene or a driver";
  if (from == "helps" && to == "scenes") return "a help includes a scene";
  if ((from == "scenes" || from == "drive") && to == "app") return "a scene or driver includes the program";
  if (from == "drive" && (to == "scenes" || to == "platform")) return "a driver includes a scene or a backend";
  return "";
}

std::vector<Include> includes_of_the_tree() {
  static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  const fs::path root = CUBEPAINT_SOURCE_DIR;
  std::vector<Include> out;
  for (const std::string& folder : kSourceFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path());
      std::string text;
      int n = 0;
      for (std::smatch m; std::getline(in, text);) {
        ++n;
        if (std::regex_search(text, m, directive))
          out.push_back({fs::relative(entry.path(), root).generic_string(), n, m[2].str(), m[1].str() == "<"});
      }
    }
  }
  return out;
}

TEST(Layering, EveryIncludePointsDown) {
  const std::vector<Include> all = includes_of_the_tree();
  ASSERT_GT(all.size(), 500u) << "the source tree was not found at " << CUBEPAINT_SOURCE_DIR;
  for (const Include& inc : all) {
    const std::string why = wrong_way(inc);
    EXPECT_EQ(why, "") << inc.file << ":" << inc.line << " includes " << inc.header;
  }
}

// Each exception names an include that is still there, so one that has gone is struck off.
TEST(Layering, EveryKnownExceptionIsStillNeeded) {
  const std::vector<Include> all = includes_of_the_tree();
  for (const Exception& e : kExceptions) {
    bool found = std::any_of(all.begin(), all.end(),
                             [&](const Include& inc) { return inc.file == e.file && inc.header == e.header; });
    EXPECT_TRUE(found) << e.file << " no longer includes " << e.header << ": drop the exception (" << e.why << ")";
  }
}

TEST(Layering, TheRulesCatchWhatPointsTheWrongWay) {
  const Include wrong[] = {
      {"engine/world.cpp", 1, "game/Spawner.h", false},      {"game/Spawner.cpp", 1, "scenes/scenes.h", false},
      {"ads/ADManager.cpp", 1, "platform/jni/jni_host.h", false}, {"helps/win_show.cpp", 1, "scenes/game_parts.h", false},
      {"scenes/game_scene.cpp", 1, "app/options.h", false},  {"drive/host_log.cpp", 1, "app/runner.h", false},
      {"game/Spawner.cpp", 1, "SDL2/SDL.h", true},           {"engine/render.cpp", 1, "GL/gl.h", true},
      {"selfad/descriptor.cpp", 1, "curl/curl.h", true},     {"i18n/LanguageManager.cpp", 1, "unicode/uchar.h", true},
      {"platform/sdl/window.cpp", 1, "game/PenController.h", false}, {"scenes/palette_bar.cpp", 1, "png.h", true},
      {"i18n/FileManager.cpp", 1, "unicode/uchar.h", true},  {"game/PenController.cpp", 1, "emscripten/html5.h", true},
  };
  for (const Include& inc : wrong) EXPECT_NE(wrong_way(inc), "") << inc.file << " -> " << inc.header;
  const Include right[] = {
      {"app/main.cpp", 1, "platform/sdl/window.h", false}, {"app/jni_main.cpp", 1, "jni.h", true},
      {"scenes/game_scene.cpp", 1, "helps/text_fit.h", false}, {"drive/autoplay_driver.cpp", 1, "game/Spawner.h", false},
      {"platform/sdl/window.cpp", 1, "SDL2/SDL.h", true},     {"platform/icu/icu_characters.cpp", 1, "unicode/uchar.h", true},
      {"platform/web/web_canvas.cpp", 1, "emscripten/html5.h", true}, {"app/web_main.cpp", 1, "emscripten/emscripten.h", true},
  };
  for (const Include& inc : right) EXPECT_EQ(wrong_way(inc), "") << inc.file << " -> " << inc.header;
}

}  // namespace
