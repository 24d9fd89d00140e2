// The painting kept by the real program: a run that paints, goes back and quits is painted the
// same in the next run, and a run killed with SIGKILL at a random moment, twenty times over,
// never loses what it had written (written at least once a second while it paints, at once when
// a picture is finished), never a finished picture, and never a database.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "platform/picture/picture_codec.h"
#include "platform/sqlite/open_settings.h"
#include "tests/platform/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

const std::string kProgram = CUBEPAINT_BINARY_DIR "/app/cubepaint";

// Starts the program with `args`; its pid.
pid_t spawn(std::vector<std::string> args) {
  args.insert(args.begin(), kProgram);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, kProgram.c_str(), &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  return rc == 0 ? pid : -1;
}

int wait_for(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One "painting kept" line of a --log file: when, which picture, how many of its cubes.
struct Write {
  double time = 0;
  std::string key;
  size_t painted = 0, cubes = 0;
};

std::vector<Write> writes_in(const std::string& log) {
  std::vector<Write> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const std::string mark = "\tpainting kept: ";
    size_t at = line.find(mark);
    if (at == std::string::npos) continue;
    Write w;
    w.time = std::stod(line.substr(0, at));
    std::istringstream rest(line.substr(at + mark.size()));
    std::string of;
    rest >> w.key >> w.painted >> of >> w.cubes;
    if (of == "of") out.push_back(w);
  }
  return out;
}

void write_levels(const fs::path& folder) {
  fs::create_directories(folder);
  for (const char* name : {"01_heart.png", "04_fish.png"})
    fs::copy_file(fs::path(CUBEPAINT_SOURCE_DIR) / "assets/levels" / name, folder / name);
}

std::vector<std::string> base_args(const TempFolder& dir) {
  return {"--headless", "--size", "640x480", "--levels", dir / "levels", "--data-dir", dir / "data"};
}

// One data folder, `kills` runs each killed a random while after its first level is pressed.
// Returns the pictures whose last cube was written.
std::map<std::string, size_t> kill_lane(const TempFolder& dir, int lane, int kills) {
  std::mt19937 random(20240611u + unsigned(lane));
  std::uniform_real_distribution<double> after(0.05, 4.5);
  std::map<std::string, size_t> kept_before;  // what the store held after the last kill, by picture
  std::map<std::string, size_t> finished;     // pictures whose last cube was written
  for (int kill_no = 0; kill_no < kills; ++kill_no) {
    SCOPED_TRACE("lane " + std::to_string(lane) + ", kill " + std::to_string(kill_no + 1));
    const std::string log = dir / ("run" + std::to_string(kill_no) + ".log");
    auto args = base_args(dir);
    args.insert(args.end(), {"--autoplay", "--log", log});
    pid_t child = spawn(args);
    EXPECT_GT(child, 0);
    if (child <= 0) return finished;
    auto started = std::chrono::steady_clock::now();
    while (read_all(log).find("autoplay: level") == std::string::npos &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::duration<double>(after(random)));
    EXPECT_EQ(kill(child, SIGKILL), 0);
    int status = wait_for(child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run ended by itself: " << status;

    std::vector<Write> writes = writes_in(read_all(log));
    std::map<std::string, size_t> last_written;
    for (size_t i = 0; i < writes.size(); ++i) {
      const Write& w = writes[i];
      last_written[w.key] = w.painted;
      if (w.painted == w.cubes) finished[w.key] = w.cubes;
      // Batched: a second apart at least, unless the picture was finished (written at once).
      // (That a cube painted is written within a second is kept_painting_test's to show.)
      if (i > 0 && w.key == writes[i - 1].key && w.painted < w.cubes) {
        EXPECT_GE(w.time - writes[i - 1].time, 0.99) << "writes at " << writes[i - 1].time << " and " << w.time;
      }
    }
    engine::Log opened;
    platform::Stores stores = platform::open_stores(dir / "data", opened);
    EXPECT_FALSE(opened.contains("damaged")) << opened.lines().front();
    EXPECT_FALSE(opened.contains("in memory")) << opened.lines().front();
    for (const auto& [key, painted] : last_written) {
      auto kept = stores.paintings->load(key);
      EXPECT_TRUE(kept) << key << " was written and is gone";
      EXPECT_TRUE(kept && kept->count() >= painted) << key << ": less than the last write, " << painted;
    }
    for (const auto& [key, cubes] : finished) {
      auto kept = stores.paintings->load(key);
      EXPECT_TRUE(kept && kept->count() == cubes) << key << " was finished";
    }
    for (const auto& [key, count] : kept_before) {
      auto kept = stores.paintings->load(key);
      EXPECT_TRUE(kept && kept->count() >= count) << key << " lost painting of an earlier run";
    }
    for (const auto& [key, painted] : last_written)
      if (auto kept = stores.paintings->load(key)) kept_before[key] = kept->count();
  }
  return finished;
}

// Four data folders at once, five kills each.
TEST(ProgramPaintingKept, TwentyKillsAtRandomMomentsLoseNothingWrittenAndNoFinishedPicture) {
  constexpr int kLanes = 4, kKills = 5;
  std::vector<std::unique_ptr<TempFolder>> dirs;
  std::vector<std::map<std::string, size_t>> finished(kLanes);
  std::vector<std::thread> lanes;
  for (int lane = 0; lane < kLanes; ++lane) {
    dirs.push_back(std::make_unique<TempFolder>());
    write_levels(*dirs.back() / "levels");
    lanes.emplace_back([&, lane] { finished[size_t(lane)] = kill_lane(*dirs[size_t(lane)], lane, kKills); });
  }
  for (auto& t : lanes) t.join();
  // The runs got somewhere: a picture was finished on the way.
  size_t any = 0;
  for (const auto& f : finished) any += f.size();
  EXPECT_GE(any, 1u);
}

// Paint by hand (a script), go back, quit; the next run, on the same data folder, shows the same
// gems, counts and progress; the same picture changed by a pixel starts afresh.
TEST(ProgramPaintingKept, ABackAndQuitRunIsPaintedTheSameInTheNextRun) {
  TempFolder dir;
  write_levels(dir / "levels");
  auto run = [&](const std::string& name, const std::string& script) {
    std::ofstream(dir / (name + ".txt")) << script;
    auto args = base_args(dir);
    args.insert(args.end(), {"--simulate", "6", "--script", dir / (name + ".txt"), "--dump", dir / (name + ".json")});
    pid_t child = spawn(args);
    EXPECT_GT(child, 0);
    int status = wait_for(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return nlohmann::json::parse(read_all(dir / (name + ".json")));
  };
  // The gems' places, and the texts a player reads: the swatches' counts and the progress.
  auto seen = [](const nlohmann::json& dump) {
    std::vector<std::string> out;
    for (const auto& o : dump["objects"]) {
      const std::string path = o["path"];
      if (o["tag"] == "mygem" && o.value("active", false)) out.push_back("gem " + o["world"].dump());
      if (o.contains("text") && (path.find("PaletteBar/Palette/") != std::string::npos ||
                                 path.find("HUD/Progress/Label") != std::string::npos))
        out.push_back(path + " " + o["text"].get<std::string>());
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  // Level 1, the pen held where it starts (it paints the cube under it), a drag to the right and
  // back down, then the level panel; the run ends with the simulated time.
  const std::string paint =
      "4.0 level 1\n4.5 down 320 300\n"
      "4.6 move 330 300\n4.7 move 340 300\n4.8 move 350 300\n4.9 move 360 300\n5.0 move 360 310\n"
      "5.2 up\n5.3 click Canvas/HUD/BackButton\n5.6 click Canvas/LevelsPanel/ResumeButton\n5.9 dump " +
      (dir / "painted.json") + "\n";
  run("first", paint);
  const auto painted = seen(nlohmann::json::parse(read_all(dir / "painted.json")));
  ASSERT_GE(std::count_if(painted.begin(), painted.end(), [](const std::string& s) { return s.rfind("gem ", 0) == 0; }), 1);
  const auto again = seen(run("second", "4.0 level 1\n"));
  EXPECT_EQ(again, painted);

  // One pixel changed: another picture, nothing painted.
  auto heart = platform::PictureCodec().decode_file(dir / "levels/01_heart.png");
  ASSERT_TRUE(heart.texture) << heart.error;
  std::vector<uint8_t> rgba = heart.texture->rgba();
  for (size_t i = 0; i < rgba.size(); i += 4)
    if (rgba[i + 3] > 0) {
      rgba[i] = uint8_t(rgba[i] ^ 0x10);
      break;
    }
  std::string error;
  ASSERT_TRUE(platform::write_png(dir / "levels/01_heart.png", heart.texture->width(), heart.texture->height(), rgba, error))
      << error;
  const auto other = seen(run("third", "4.0 level 1\n"));
  EXPECT_EQ(std::count_if(other.begin(), other.end(), [](const std::string& s) { return s.rfind("gem ", 0) == 0; }), 0);
}

}  // namespace
