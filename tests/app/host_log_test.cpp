/*
 * Exercises the host log: how a string becomes JSON, how calls, queries, messages and SDK requests
 * become one JSON line each, and what happens when the file can't be opened. Entries are compared
 * both in memory and in the file, which is read back while the log is still in scope, so each line
 * has to reach the disk without waiting for a close. The last test goes through the program's own
 * wiring, where memory is bounded and the files are not.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/services.h"
#include "drive/host_log.h"
#include "engine/services.h"

namespace {

TEST(HostLog, JsonStringEscapesAndKeepsUtf8) {
  // The NUL case gives its length, since a plain literal would end at the NUL. A byte that isn't
  // valid UTF-8 becomes U+FFFD (ef bf bd), one for each bad byte: the two leading bytes of a cut
  // three-byte character give two of them.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"line\nfeed\ttab", "\"line\\nfeed\\ttab\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x01\x1f", "\"\\u0001\\u001f\""},
      {"关卡 1", "\"关卡 1\""},
      {"bad \xff byte", "\"bad \xef\xbf\xbd byte\""},
      {"cut \xe5\x85", "\"cut \xef\xbf\xbd\xef\xbf\xbd\""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(drive::json_string(in), out) << in;
}

TEST(HostLog, EntriesAreOneJsonObjectPerLineWithTheClock) {
  auto path = std::filesystem::temp_directory_path() / ("cp_hostlog_" + std::to_string(::getpid()) + ".jsonl");
  engine::Log log;
  drive::HostLog h;
  ASSERT_TRUE(h.open(path.string(), log));
  double now = 1.5;
  // The clock reads `now` by reference, so assigning 2.25 below moves the later entries from t
  // 1.500 to 2.250.
  h.set_clock([&] { return now; });
  // One argument of each kind: a number, a string whose quote needs escaping, and an empty
  // optional, which must come out as null rather than "".
  engine::HostArg args[] = {int32_t{3}, std::optional<std::string>("a\"b"), std::optional<std::string>()};
  h.call("com.game.common.CorvexMainActivity", "showBanner", args);
  now = 2.25;
  h.query("getGGtype", 1);
  h.query_error("getLanguageType", "no such method");
  h.message("ADManager", "onVideoComplete", std::nullopt);
  h.message("ADManager", "onSelfAd", std::string("{\"x\":1}"));
  h.sdk("interstitial", "show");
  const std::vector<std::string> want = {
      R"({"t":1.500,"kind":"call","class":"com.game.common.CorvexMainActivity","method":"showBanner","args":[3,"a\"b",null]})",
      R"({"t":2.250,"kind":"query","method":"getGGtype","result":1})",
      R"({"t":2.250,"kind":"query","method":"getLanguageType","error":"no such method"})",
      R"({"t":2.250,"kind":"message","object":"ADManager","method":"onVideoComplete","arg":null})",
      R"({"t":2.250,"kind":"message","object":"ADManager","method":"onSelfAd","arg":"{\"x\":1}"})",
      R"({"t":2.250,"kind":"sdk","sdk":"interstitial","method":"show","args":[]})",
  };
  EXPECT_EQ(std::vector<std::string>(h.lines().begin(), h.lines().end()), want);
  std::ifstream in(path);
  std::vector<std::string> file;
  for (std::string l; std::getline(in, l);) file.push_back(l);
  EXPECT_EQ(file, want);
  std::filesystem::remove(path);
}

TEST(HostLog, UnwritablePathIsAFailedOpenNotACrash) {
  engine::Log log;
  drive::HostLog h;
  // Cleared first, so that the ENOENT checked below can only come from this open.
  errno = 0;
  EXPECT_FALSE(h.open("/nonexistent-dir/x/host.jsonl", log));
  EXPECT_EQ(errno, ENOENT);
  // The entry is still kept in memory although no file was opened.
  h.sdk("interstitial", "cache");
  EXPECT_EQ(h.lines().size(), 1u);
  EXPECT_FALSE(h.failed());  // nothing was lost: it never took entries

  // The program's own path to the same failure: the reason goes to the world's log as the system's
  // error text.
  engine::World world;
  drive::make_host_log("/nonexistent-dir/x/host.jsonl", world);
  EXPECT_TRUE(world.log().contains("host log '/nonexistent-dir/x/host.jsonl' not written: No such file or directory"));
}

// The program mirrors its logs to files and keeps only the newest lines in memory, so a long
// run's memory stays flat; the files still get every line.
TEST(HostLog, TheProgramKeepsOnlyTheNewestLinesOfBothLogsInMemory) {
  const auto dir = std::filesystem::temp_directory_path() / ("cp_kept_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  app::Options options;
  options.log_file = (dir / "log.txt").string();
  options.host_log = (dir / "host.jsonl").string();
  engine::World world;
  app::RunLogs logs = app::open_logs(options, world);
  ASSERT_EQ(logs.error, "");
  world.log().set_echo(false);
  // 500 lines past the limit, so the oldest 500 must leave memory while the newest, numbered n -
  // 1, stays last.
  const size_t n = app::kProgramKeptLines + 500;
  for (size_t i = 0; i < n; ++i) {
    world.log().write("line " + std::to_string(i));
    logs.host_log->sdk("interstitial", "show");
  }
  EXPECT_EQ(world.log().lines().size(), app::kProgramKeptLines);
  EXPECT_EQ(world.log().lines().back(), "line " + std::to_string(n - 1));
  EXPECT_EQ(logs.host_log->lines().size(), app::kProgramKeptLines);
  std::ifstream log(dir / "log.txt"), host(dir / "host.jsonl");
  size_t log_lines = 0, host_lines = 0;
  // Only the lines written by the loop count here, found by the tab before their text; other
  // entries may share this log. The host file is counted whole, so one stray entry there would
  // fail the test.
  for (std::string l; std::getline(log, l);) log_lines += l.find("\tline ") != std::string::npos;
  for (std::string l; std::getline(host, l);) ++host_lines;
  EXPECT_EQ(log_lines, n);
  EXPECT_EQ(host_lines, n);
  std::filesystem::remove_all(dir);
}

}  // namespace
