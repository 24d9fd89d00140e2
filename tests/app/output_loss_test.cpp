// The files a run writes as it goes (the log mirror, the host log, the frame log) on a full disk
// (a /dev/full device takes the open and refuses every write): each says once that it lost
// lines, says it failed, and the run goes on with the lines kept in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "drive/frame_log.h"
#include "drive/host_log.h"
#include "engine/log.h"
#include "full_disk.h"

namespace {


size_t lines_with(const engine::Log& log, const std::string& part) {
  size_t n = 0;
  for (const std::string& l : log.lines()) n += l.find(part) != std::string::npos;
  return n;
}

TEST(OutputLoss, EachLogFileOnAFullDiskSaysOnceThatItLostLines) {
  const auto folder = std::filesystem::temp_directory_path() / ("cp_loss_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  static std::string kFullDisk;
  kFullDisk = apptest::full_disk(folder);
  if (!std::filesystem::exists(kFullDisk)) GTEST_SKIP() << "no " << kFullDisk << " here";
  struct Case {
    std::string name;
    std::string report;  // the one warning, from "can't be written" on
    std::function<std::function<bool()>(engine::Log&)> open;  // returns: write once more, then failed()
  };
  const Case cases[] = {
      {"log mirror", "log: the mirror file '" + kFullDisk + "' can't be written (No space left on device)",
       [](engine::Log& log) -> std::function<bool()> {
         EXPECT_TRUE(log.mirror_to_file(kFullDisk));
         return [&log] {
           log.write("a line");
           return log.mirror_failed();
         };
       }},
      {"host log", "host log '" + kFullDisk + "' can't be written (No space left on device)",
       [](engine::Log& log) -> std::function<bool()> {
         auto host = std::make_shared<drive::HostLog>();
         EXPECT_TRUE(host->open(kFullDisk, log));
         return [host] {
           host->sdk("interstitial", "show");
           return host->failed();
         };
       }},
      {"frame log", "frame log '" + kFullDisk + "' can't be written (No space left on device)",
       [](engine::Log& log) -> std::function<bool()> {
         auto frames = std::make_shared<drive::FrameLog>(log, kFullDisk);
         EXPECT_FALSE(frames->failed());  // the open works; the writes don't
         return [frames] {
           frames->frame(1, 0.5, 16.7, {});
           return frames->failed();
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Log log;
    auto write = c.open(log);
    EXPECT_TRUE(write());
    EXPECT_TRUE(write());
    EXPECT_TRUE(write());
    EXPECT_EQ(lines_with(log, c.report), 1u);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
