// The real program, run headless with the autoplayer: it wins a level, and the interstitial SDK
// is asked to show about five seconds (game time = real time at scale 1) after the win.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path binary = fs::path(CUBEPAINT_BINARY_DIR) / "app" / "cubepaint";

// An empty folder of this process's own for a run's files.
fs::path fresh_folder(const std::string& tag) {
  fs::path dir = fs::temp_directory_path() / ("cp_" + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(GameEndToEnd, AutoplayWinsAndTheInterstitialFollowsFiveSecondsLater) {
  if (!fs::exists(binary)) GTEST_SKIP() << "cubepaint not built at " << binary;
  fs::path dir = fresh_folder("e2e");
  std::string cmd = binary.string() + " --headless --simulate 30 --autoplay --log " + (dir / "L").string() +
                    " --host-log " + (dir / "H").string() + " --data-dir " + (dir / "D").string() + " > " +
                    (dir / "out").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  double won = -1;
  std::ifstream log(dir / "L");
  for (std::string line; std::getline(log, line);) {
    auto tab = line.find('\t');
    if (tab != std::string::npos && line.substr(tab + 1) == "wiin") {
      won = std::stod(line.substr(0, tab));
      break;
    }
  }
  ASSERT_GT(won, 0) << "no win in " << (dir / "L");
  double shown = -1;
  std::ifstream host(dir / "H");
  const std::string show = R"("kind":"sdk","sdk":"interstitial","method":"show","args":[]})";
  for (std::string line; std::getline(host, line);) {
    if (line.find(show) == std::string::npos) continue;
    double t = std::stod(line.substr(line.find(':') + 1));
    if (t >= won) {
      shown = t;
      break;
    }
  }
  ASSERT_GT(shown, 0) << "no interstitial show after the win";
  EXPECT_NEAR(shown - won, 5.0, 0.1);
  fs::remove_all(dir);
}

// One picture, autoplayed in a loop: once won, it opens finished and the autoplayer moves on;
// with --replay-won it starts the picture over through the pause dialog and wins it again (the
// soak run's later loops paint, not just open finished pictures).
TEST(GameEndToEnd, ReplayWonStartsAFinishedPictureOverAndWinsItAgain) {
  if (!fs::exists(binary)) GTEST_SKIP() << "cubepaint not built at " << binary;
  for (bool replay : {false, true}) {
    SCOPED_TRACE(replay ? "--replay-won" : "without --replay-won");
    fs::path dir = fresh_folder(replay ? "replay" : "noreplay");
    fs::create_directories(dir / "levels");
    fs::copy_file(fs::path(CUBEPAINT_SOURCE_DIR) / "assets/levels/01_heart.png", dir / "levels/01_heart.png");
    std::string cmd = binary.string() + " --headless --simulate 70 --autoplay" + (replay ? " --replay-won" : "") +
                      " --levels " + (dir / "levels").string() + " --log " + (dir / "L").string() + " --data-dir " +
                      (dir / "D").string() + " > " + (dir / "out").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    int wins = 0, over = 0, opened = 0;
    std::ifstream log(dir / "L");
    for (std::string line; std::getline(log, line);) {
      std::string text = line.substr(line.find('\t') + 1);
      wins += text == "autoplay: level 1 won";
      opened += text == "autoplay: level 1";
      over += text.starts_with("painting of '") && text.ends_with("' started over");
    }
    ASSERT_GE(opened, 2) << "the picture was not opened a second time in " << (dir / "L");
    if (replay) {
      EXPECT_GE(wins, 2) << "opened " << opened << " times";
      // Each win after the first followed a start-over; the last start-over may still be painting.
      EXPECT_GE(over, wins - 1);
      EXPECT_LE(over, wins);
    } else {
      EXPECT_EQ(wins, 1) << "opened " << opened << " times";
      EXPECT_EQ(over, 0);
    }
    fs::remove_all(dir);
  }
}

// What main() does with command lines it can't honour: status 2 and a line saying why, before
// anything runs; --help prints the usage and succeeds.
TEST(GameEndToEnd, BadCommandLinesStopWithStatusTwoAndAMessage) {
  if (!fs::exists(binary)) GTEST_SKIP() << "cubepaint not built at " << binary;
  fs::path dir = fresh_folder("cmdline");
  std::ofstream(dir / "huge_level.txt") << "0 level 4294967296\n";
  struct Case {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"--simulate inf", 2, "bad value for --simulate: 'inf'"},
      {"--simulate 1 --dt 1e-300", 2, "more than 1000000000 frames"},
      {"--headless --simulate 1 --log " + (dir / "no/such/folder/log.txt").string(), 2,
       "--log '" + (dir / "no/such/folder/log.txt").string() + "' can't be written (No such file or directory)"},
      {"--headless --simulate 1 --script " + (dir / "huge_level.txt").string(), 2, "level needs a whole number"},
      {"--frames nope --help", 0, "usage: cubepaint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out = (dir / "out").string();
    std::string cmd = binary.string() + " --data-dir " + (dir / "D").string() + " " + c.args + " > " + out + " 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
  }
  fs::remove_all(dir);
}

}  // namespace
