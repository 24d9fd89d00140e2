// cubepaint-buildconfig as real processes: killed at random moments, several at once on one
// project, and one waiting while another holds the project.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/tools/project_fixture.h"

// Runs the built configuration tool as child processes and checks what they leave in the project's
// manifest and settings. start() spawns a run and finish() reaps it, so each pid has to reach
// finish() once. Files takes a snapshot of both files, puts it back between rounds and compares
// byte for byte. The first two tests record what undisturbed runs produce, then accept only those
// contents after kills or overlapping runs. The last test takes the project directory's lock
// itself and watches a run wait for it.
extern char** environ;

namespace {

using toolstest::Project;
using toolstest::read_bytes;
using toolstest::write_bytes;

const char* const kTool = CUBEPAINT_BINARY_DIR "/tools/cubepaint-buildconfig";

// Starts the tool; its output and errors go to `output`.
pid_t start(const std::vector<std::string>& args, const std::string& output = "/dev/null") {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Has to follow the open: descriptor 2 copies whatever 1 is at that moment. Both streams then
  // share one open file, so their lines keep the order of writing.
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  std::vector<char*> argv = {const_cast<char*>(kTool)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int r = posix_spawn(&pid, kTool, &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  // posix_spawn returns an error number instead of setting errno; any failure becomes -1, which is
  // never a child's pid.
  return r == 0 ? pid : -1;
}

// The exit status, or 128 + the signal that ended it.
int finish(pid_t pid) {
  int status = 0;
  // A signal handled by the test process can interrupt the wait; without the retry the child would
  // stay unreaped.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Files {
  std::string manifest, settings;
  explicit Files(const Project& p) : manifest(read_bytes(p.manifest())), settings(read_bytes(p.settings())) {}
  Files(std::string m, std::string s) : manifest(std::move(m)), settings(std::move(s)) {}
  void put(const Project& p) const {
    write_bytes(p.manifest(), manifest);
    write_bytes(p.settings(), settings);
  }
  bool operator==(const Files&) const = default;
};

// Wholeness is required of each file on its own. A new manifest beside old settings is allowed
// here, and only counted for the printed summary.
TEST(BuildConfigProcess, AKillAtAnyMomentLeavesEachFileWholeOldOrNew) {
  Project p("crlf");
  const Files old_files(p);
  const std::vector<std::string> args = {"--project", p.dir.string(), "--package", "com.killed.app", "--product",
                                         "Killed Cubes", "--company", "Kill Co", "--app-key", "KILLKEY"};
  ASSERT_EQ(finish(start(args)), 0);
  const Files new_files(p);
  // If old and new were equal, the old-or-new checks below would prove nothing.
  ASSERT_NE(new_files.manifest, old_files.manifest);
  ASSERT_NE(new_files.settings, old_files.settings);

  // How long a whole run takes here, so that kills land before, during and after its writes.
  std::vector<long> micros;
  for (int i = 0; i < 5; ++i) {
    old_files.put(p);
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(finish(start(args)), 0);
    micros.push_back(long(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count()));
  }
  std::sort(micros.begin(), micros.end());
  // One and a half times the median of five runs: with a median of 4000 us, kills fall between 0
  // and 6000 us.
  long span = micros[2] * 3 / 2;

  std::mt19937 random(20240601);
  int seen_new = 0, seen_old = 0, mixed_pair = 0;
  const int kKills = 200;
  for (int i = 0; i < kKills; ++i) {
    old_files.put(p);
    pid_t pid = start(args);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<long>(0, span)(random)));
    ::kill(pid, SIGKILL);
    // Reaping first makes sure the killed process can no longer write when the files are read. The
    // status is ignored, since the run may have ended before the kill.
    finish(pid);
    const Files now(p);
    ASSERT_TRUE(now.manifest == old_files.manifest || now.manifest == new_files.manifest) << "kill " << i;
    ASSERT_TRUE(now.settings == old_files.settings || now.settings == new_files.settings) << "kill " << i;
    (now.manifest == new_files.manifest ? seen_new : seen_old) += 1;
    mixed_pair += (now.manifest == new_files.manifest) != (now.settings == new_files.settings);
    // A slow machine: let the kills reach further into the run.
    if (i % 50 == 49 && seen_new == 0) span *= 2;
  }
  std::printf("%d kills in 0..%ld us: %d left the old manifest, %d the new; %d the two files from different runs\n",
              kKills, span, seen_old, seen_new, mixed_pair);
  // The next run clears what the killed ones left beside the files.
  old_files.put(p);
  ASSERT_EQ(finish(start(args)), 0);
  EXPECT_EQ(Files(p), new_files);
  EXPECT_EQ(p.file_count(), 2u);
}

// Every value carries the run's number and odd runs add landscape, so two runs never want the same
// files.
std::vector<std::string> run_args(int i, const Project& p) {
  const std::string n = std::to_string(i);
  std::vector<std::string> args = {"--project", p.dir.string(), "--package", "com.run" + n + ".app", "--product",
                                   "Run " + n, "--company", "Company " + n, "--app-key", "KEY" + n};
  if (i % 2) args.push_back("--landscape");
  return args;
}

TEST(BuildConfigProcess, RunsAtOnceEndWithExactlyWhatOneOfThemWrote) {
  constexpr int kRuns = 6, kRounds = 15;
  std::vector<Files> expected;
  for (int i = 0; i < kRuns; ++i) {
    Project alone("lf");
    ASSERT_EQ(toolstest::run_command(run_args(i, alone)).status, 0);
    expected.emplace_back(alone);
  }
  Project p("lf");
  const Files old_files(p);
  for (int round = 0; round < kRounds; ++round) {
    old_files.put(p);
    std::vector<pid_t> pids;
    // All runs are started before the first is waited for, so that they overlap.
    for (int i = 0; i < kRuns; ++i) pids.push_back(start(run_args(i, p)));
    for (pid_t pid : pids) {
      ASSERT_GT(pid, 0);
      EXPECT_EQ(finish(pid), 0);
    }
    const Files now(p);
    // The pair is compared as a whole: run 2's manifest with run 4's settings fails, though each
    // file is complete.
    EXPECT_NE(std::find(expected.begin(), expected.end(), now), expected.end())
        << "round " << round << ": a mixture no single run wrote\n" << now.manifest << now.settings;
  }
  EXPECT_EQ(p.file_count(), 2u);
}

TEST(BuildConfigProcess, ASecondRunWaitsForTheFirstAndSaysSo) {
  Project p("lf");
  const Files old_files(p);
  // Beside the project directory, not in it, so the log is no extra file in the project.
  const std::string output = p.dir.string() + ".out";
  // This test holds the project as a run would.
  int held = ::open(p.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // not held by the child too
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  pid_t pid = start(run_args(1, p), output);
  ASSERT_GT(pid, 0);
  const std::string says = "cubepaint-buildconfig: waiting for another cubepaint-buildconfig run on '" +
                           p.dir.string() + "' to end\n";
  // Polls for at most 3000 times 10 ms, about 30 seconds, so a missing message fails the test
  // instead of hanging it.
  for (int i = 0; i < 3000 && read_bytes(output).find(says) == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(read_bytes(output).find(says), std::string::npos) << read_bytes(output);
  int status = 0;
  // WNOHANG gives 0 while the child runs and doesn't reap it, so finish() can still collect it
  // below.
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0);  // still waiting
  EXPECT_EQ(Files(p), old_files);
  ::close(held);
  EXPECT_EQ(finish(pid), 0) << read_bytes(output);
  EXPECT_NE(Files(p), old_files);
  toolstest::fs::remove(output);
}

}  // namespace
