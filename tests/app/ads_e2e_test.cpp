// The real program with the desktop host, run headless from a script: the host log shows the
// ad manager's calls, the host's answers and the scripted host messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built program as a separate process and judges it by the logs it leaves behind. run()
// writes the script, starts the program with a fixed 0.05 s frame and loads the host log once it
// has exited; the tests then search those lines with times_of(). Every test works in a folder
// named after the process id, emptied before and removed after, so parallel test processes don't
// meet. Without a built binary the tests are skipped.
class AdsEndToEnd : public ::testing::Test {
 protected:
  fs::path binary = fs::path(CUBEPAINT_BINARY_DIR) / "app" / "cubepaint";
  fs::path dir = fs::temp_directory_path() / ("cp_ads_e2e_" + std::to_string(::getpid()));
  std::vector<std::string> host_log;

  void SetUp() override {
    if (!fs::exists(binary)) GTEST_SKIP() << "cubepaint not built at " << binary;
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  void run(const std::string& args, const std::string& script, int seconds = 35) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program starts.
    std::ofstream(dir / "script") << script;
    std::string cmd = binary.string() + " --headless --simulate " + std::to_string(seconds) + " --dt 0.05 " + args +
                      " --script " +
                      (dir / "script").string() + " --log " + (dir / "L").string() + " --host-log " +
                      (dir / "H").string() + " --data-dir " + (dir / "D").string() + " > " + (dir / "out").string() +
                      " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(dir / "H");
    for (std::string line; std::getline(in, line);) host_log.push_back(line);
  }
  // The "t" of every host-log line containing `part`.
  std::vector<double> times_of(const std::string& part) const {
    // The time is read from just after the line's first colon, so "t" has to be the first field.
    // From {"t":2.05,"kind"... stod takes 2.05 and stops at the comma.
    std::vector<double> out;
    for (auto& line : host_log)
      if (line.find(part) != std::string::npos) out.push_back(std::stod(line.substr(line.find(':') + 1)));
    return out;
  }
};

TEST_F(AdsEndToEnd, GameSceneBannerPacingAndAScriptedHostMessage) {
  run("--region CN --ggtype 2", "2 host onVideoComplete\n3 host showInsert now\n");
  EXPECT_EQ(times_of(R"("kind":"query","method":"getGGtype","result":2)").size(), 1u);
  auto banners = times_of(R"("kind":"call","class":"com.game.common.CorvexMainActivity","method":"showBanner","args":[])");
  // Banners repeat every 15 s, so the default 35 s run holds those at 0, 15 and 30 and ends before
  // the one at 45.
  ASSERT_EQ(banners.size(), 3u);
  EXPECT_NEAR(banners[0], 0, 0.2);
  EXPECT_NEAR(banners[1], 15, 0.2);
  EXPECT_NEAR(banners[2], 30, 0.2);
  auto completed = times_of(R"("kind":"message","object":"ADManager","method":"onVideoComplete","arg":null)");
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_NEAR(completed[0], 2, 0.2);
  // A completion nobody asked for grants nothing, so no success toast tells of a reward.
  EXPECT_TRUE(times_of(R"("method":"androidToast","args":["成功获得奖励"])").empty());
  // A message naming a request, not a host callback, is logged but reaches nothing.
  EXPECT_EQ(times_of(R"("method":"showInsert","arg":"now")").size(), 1u);
  EXPECT_EQ(times_of(R"("kind":"call","class":"com.game.common.CorvexMainActivity","method":"showInsert")").size(), 1u)
      << "only the level panel's request, at 0.75 s";
}

TEST_F(AdsEndToEnd, DemoPanelRewardVideoThenExit) {
  // The video takes 5 s from its showing, so it is over by about 10 s and the exit at 12 s can't
  // cut it short.
  run("--scene demo --region EN", "5 click showVideo\n12 click exitgame\n");
  auto shown = times_of(R"("method":"onVideoShow")");
  auto done = times_of(R"("method":"onVideoComplete")");
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_NEAR(done[0] - shown[0], 5, 0.2);
  EXPECT_EQ(times_of(R"("args":["Reward for success"])").size(), 1u);
  auto exits = times_of(R"("method":"exitGame")");
  ASSERT_EQ(exits.size(), 1u);
  // Log lines are in time order, so the last one tells when the run stopped: soon after the click
  // at 12 s and not at the 35 s limit.
  EXPECT_LT(times_of(R"("kind")").back(), 13.0) << "the run ends at the host's exit";
}

TEST_F(AdsEndToEnd, FailingAdTypeQueryLeavesAdsOff) {
  // Two seconds are enough, as a first banner would come at the very start. run() also requires
  // exit status 0, so the failed query must not bring the program down.
  run("--ggtype fail", "", 2);
  EXPECT_EQ(times_of(R"("kind":"query","method":"getGGtype","error":)").size(), 1u);
  EXPECT_TRUE(times_of(R"("method":"showBanner")").empty());
  // The error is reported in the program's own log, not in the host log that run() has loaded.
  std::ifstream in(dir / "L");
  bool reported = false;
  for (std::string line; std::getline(in, line);)
    reported = reported || line.find("error in ADManager (ads::ADManager) on_create: getGGtype") != std::string::npos;
  EXPECT_TRUE(reported);
}

}  // namespace
