// The real program, run headless with the autoplayer: it wins a level, and the interstitial SDK
// is asked to show about five seconds (game time = real time at scale 1) after the win.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(GameEndToEnd, AutoplayWinsAndTheInterstitialFollowsFiveSecondsLater) {
  fs::path binary = fs::path(CUBEPAINT_BINARY_DIR) / "app" / "cubepaint";
  if (!fs::exists(binary)) GTEST_SKIP() << "cubepaint not built at " << binary;
  fs::path dir = fs::temp_directory_path() / ("cp_e2e_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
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

}  // namespace
