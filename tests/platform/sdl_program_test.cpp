// The cubepaint program end to end: options, a headless run with a screenshot, no GL at all.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/picture/picture_codec.h"

namespace {

namespace fs = std::filesystem;

// Runs the built cubepaint program as a child process and judges it from outside, by its exit
// code, its printed text and the files it leaves. cubepaint() builds the shell command, reads the
// output to its end and returns both results; exit_code stays -1 if the pipe could not be opened
// or the child did not exit normally. The fixture lends each test a temporary folder and removes
// it afterwards. Tests that need real frames skip when the output says rendering is off.
struct ProgramRun {
  int exit_code = -1;
  std::string output;  // stdout and stderr
};

// Both strings go to the shell unquoted, which is how one argument can carry several options; env
// takes NAME=value pairs set for the child alone.
ProgramRun cubepaint(const std::string& args, const std::string& env = "") {
  std::string cmd = "env SDL_AUDIODRIVER=dummy " + env + " " CUBEPAINT_BINARY_DIR "/app/cubepaint " + args + " 2>&1";
  ProgramRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  // The buffer has no terminating zero, so exactly n bytes are appended; fread gives 0 at the end
  // of the output.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  // pclose waits for the child and returns a wait status, not the exit code: on Linux an exit with
  // 2 comes back as 512, which WEXITSTATUS turns into 2 again.
  int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class CubepaintProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Tests within one process
    // share the name, so each must leave the folder gone for the next.
    dir_ = fs::temp_directory_path() / ("cubepaint_program_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(CubepaintProgram, HelpPrintsUsageAndBadOptionsExitWithTwo) {
  ProgramRun help = cubepaint("--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.output.find("usage: cubepaint"), std::string::npos);
  EXPECT_NE(help.output.find("cubepaint-buildconfig --help"), std::string::npos);
  // Covers an unknown option, malformed or unknown values, and options whose value is absent. The
  // exit code must be exactly 2, as a shell that can't find the program returns 127.
  for (const char* bad : {"--bogus", "--size 12", "--frames", "--scene nowhere", "--max-fps -1", "--max-fps fast",
                          "--frame-log"}) {
    ProgramRun r = cubepaint(bad);
    EXPECT_EQ(r.exit_code, 2) << bad;
    EXPECT_NE(r.output.find("cubepaint: "), std::string::npos) << bad;
  }
}

TEST_F(CubepaintProgram, HeadlessShowcaseWritesAScreenshotOfTheLastFrame) {
  std::string shot = (dir_ / "shot.png").string();
  ProgramRun r = cubepaint("--scene showcase --headless --frames 2 --size 320x180 --screenshot " + shot);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  // Must follow the exit code check: a run without OpenGL also exits with 0, but leaves no picture
  // to decode.
  if (r.output.find("rendering off") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << r.output;
  auto png = platform::PictureCodec().decode_file(shot);
  ASSERT_TRUE(png.texture) << png.error;
  EXPECT_EQ(png.texture->width(), 320);
  EXPECT_EQ(png.texture->height(), 180);
  // The grid fills the middle: most of it differs from the showcase camera's background.
  const engine::Color bg{0.11f, 0.12f, 0.16f, 1};
  // Samples the central 100 by 60 pixels, 6000 in all. A pixel counts as drawn when its three
  // channel differences add up to more than 0.15, and more than 6000 * 6 / 10 = 3600 must.
  int drawn = 0, total = 0;
  for (int y = 60; y < 120; ++y)
    for (int x = 110; x < 210; ++x, ++total) {
      engine::Color c = png.texture->pixel(x, y);
      drawn += std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) > 0.15f;
    }
  EXPECT_GT(drawn, total * 6 / 10);
  EXPECT_TRUE(r.output.find("screenshot written: " + shot) != std::string::npos) << r.output;
}

TEST_F(CubepaintProgram, AnUncappedRunWritesAFrameLogAndASimulatedOneDoesNot) {
  std::string log = (dir_ / "frames.tsv").string();
  ProgramRun r = cubepaint("--scene showcase --headless --size 320x180 --max-fps 0 --frames 5 --frame-log " + log);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  if (r.output.find("rendering off") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << r.output;
  std::ifstream in(log);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "frame\tt\tms\tdraw_calls\ttriangles\tgrid_cubes\tinstanced_meshes\tinstanced_glyphs");
  int frames = 0;
  // Starts below zero so that a first frame at t = 0 still passes the strictly rising check.
  double last_t = -1;
  std::vector<std::string> closing;
  while (std::getline(in, line)) {
    if (line.rfind("# ", 0) == 0) {
      // Keeps the name between "# " and the tab: in "# peak_rss_mib" the tab follows at index 14,
      // so 14 - 2 = 12 characters are taken from index 2.
      closing.push_back(line.substr(2, line.find('\t') - 2));
      continue;
    }
    int number = -1, calls = -1;
    double t = -1, ms = -1;
    // Reads the first four of the eight columns; sscanf returns how many it filled, so a short or
    // garbled row stops the test here.
    ASSERT_EQ(std::sscanf(line.c_str(), "%d\t%lf\t%lf\t%d", &number, &t, &ms, &calls), 4) << line;
    // Frame numbers start at 0 and have no gaps.
    EXPECT_EQ(number, frames++);
    EXPECT_GT(t, last_t);
    last_t = t;
    EXPECT_GT(ms, 0);
    EXPECT_GT(calls, 0);
  }
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(closing, (std::vector<std::string>{"first_frame_ms", "peak_rss_mib"}));

  // The first run's log has to go, or the check that the simulated run wrote none would find the
  // old file.
  fs::remove(log);
  ProgramRun sim = cubepaint("--scene showcase --headless --size 320x180 --simulate 0.1 --frame-log " + log);
  EXPECT_EQ(sim.exit_code, 0) << sim.output;
  EXPECT_FALSE(fs::exists(log));
  EXPECT_NE(sim.output.find("a simulated run has no wall-clock figures"), std::string::npos) << sim.output;
}

TEST_F(CubepaintProgram, WithoutGlTheProgramRunsWithRenderingOffAndSaysSoOnce) {
  std::string shot = (dir_ / "none.png").string();
  // Points the EGL loader at a vendor file that does not exist, so it finds no driver even on a
  // machine that has one.
  ProgramRun r = cubepaint("--scene showcase --headless --frames 3 --screenshot " + shot,
                    "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  size_t first = r.output.find("rendering off");
  ASSERT_NE(first, std::string::npos) << r.output;
  // Searching from one past the first match finds a second message if there is one.
  EXPECT_EQ(r.output.find("rendering off", first + 1), std::string::npos) << "said once";
  EXPECT_NE(r.output.find("skipped: rendering is off"), std::string::npos);
  EXPECT_FALSE(fs::exists(shot));
}

TEST_F(CubepaintProgram, TheTerminalStaysQuietUnlessVerboseAndTheDumpIsWrittenAtExit) {
  std::string dump = (dir_ / "scene.json").string(), data = (dir_ / "data").string();
  ProgramRun quiet = cubepaint("--headless --frames 3 --size 640x360 --data-dir " + data + " --dump " + dump);
  ASSERT_EQ(quiet.exit_code, 0) << quiet.output;
  EXPECT_NE(quiet.output.find("cubepaint 640x360 headless, region EN"), std::string::npos) << quiet.output;
  EXPECT_EQ(quiet.output.find("==showBanner=="), std::string::npos) << quiet.output;
  std::ifstream in(dump);
  // With exceptions turned off, a missing or broken dump gives a discarded value instead of
  // throwing, so this must be checked before indexing.
  nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(scene.is_discarded()) << "the dump is JSON";
  EXPECT_EQ(scene["screen"], nlohmann::json::array({640, 360}));
  bool panel = false;
  // o is const, so [] can't add a missing key: every dumped object must have a path.
  for (const auto& o : scene["objects"]) panel = panel || o["path"] == "Canvas/LevelsPanel";
  EXPECT_TRUE(panel);
  // The same run made verbose shows that the banner line does exist, and was held back above.
  ProgramRun verbose = cubepaint("--headless --frames 3 --size 640x360 --verbose --data-dir " + data);
  ASSERT_EQ(verbose.exit_code, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("==showBanner=="), std::string::npos) << verbose.output;
}

}  // namespace
