// A simulated run waits for the downloads under way before its clock moves on, so a scripted
// run's download results land at the same simulated time however slow the server or machine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/loopback_http.h"

namespace {

namespace fs = std::filesystem;

using testing_support::Gate;
using testing_support::LoopbackServer;

class SimulatedDownloads : public ::testing::Test {
 protected:
  fs::path binary = fs::path(CUBEPAINT_BINARY_DIR) / "app" / "cubepaint";
  fs::path dir = fs::temp_directory_path() / ("cp_sim_dl_" + std::to_string(::getpid()));

  void SetUp() override {
    if (!fs::exists(binary)) GTEST_SKIP() << "cubepaint not built at " << binary;
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs `seconds` of simulated time with `script`; the log lines containing `part`, with their times.
  std::vector<std::string> run(const std::string& script, int seconds, const std::string& part) {
    std::ofstream(dir / "script") << script;
    std::string cmd = binary.string() + " --headless --simulate " + std::to_string(seconds) + " --dt 0.05 --script " +
                      (dir / "script").string() + " --log " + (dir / "L").string() + " --data-dir " +
                      (dir / "D").string() + " > " + (dir / "out").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<std::string> found;
    std::ifstream in(dir / "L");
    for (std::string line; std::getline(in, line);)
      if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
  }
};

TEST_F(SimulatedDownloads, ASlowServersAnswerIsLoggedAtTheSameSimulatedTimeInEveryRun) {
  LoopbackServer server;
  auto slow = std::make_shared<Gate>();
  server.set_answer("/late-404.png", {404, "gone", "", 0, slow});
  // The server answers 400 ms of real time after the request: longer than the rest of the run.
  std::thread answerer([&] {
    for (int i = 0; i < 4000 && slow->waiting() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    slow->open();
  });
  const std::string url = server.url("/late-404.png");
  const std::string script = "9 host onRetrurnBtnStr clickBnText,Go;logo,;img," + url + ";icon,;\n";
  const auto first = run(script, 10, "download '" + url + "' failed: HTTP status 404");
  answerer.join();
  ASSERT_EQ(first.size(), 1u) << "the answer came after the run had ended";
  const double at = std::stod(first[0].substr(0, first[0].find('\t')));
  EXPECT_GE(at, 9.0);
  EXPECT_LE(at, 9.2);
  // Again, with the server answering at once: the line comes at the same simulated time.
  slow->open();
  EXPECT_EQ(run(script, 10, "download '" + url + "' failed: HTTP status 404"), first);
}

}  // namespace
