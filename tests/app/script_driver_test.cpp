/*
 * Checks how script text becomes commands, and how those commands reach a world's input, buttons,
 * host messages and time scale. parse_script gives either the commands or an error with no
 * commands, while make_drivers takes a path and reports why that script can't be used. The tests
 * that play a script share one loop: copy the world's real time into the frame, let before_frame
 * apply what is due, look at the input, then step 1/60 s. The order matters, because a command has
 * to be in the input before the step of its own frame.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <thread>

#include "app/drivers.h"
#include "drive/script_driver.h"
#include "engine/keys.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace {

TEST(Script, ParsesEveryCommandAndSkipsCommentsAndBlanks) {
  auto p = drive::parse_script(
      "# a comment\n"
      "\n"
      "0 down 100 300\n"
      "0.5 move 120.5 310\n"
      "1 up\n"
      "1 key escape\n"
      "1.5 key n\n"
      "2 click Canvas/LevelsPanel/ResumeButton\n"
      "2 level 3\n"
      "3 timescale 0\n"
      "4 screenshot out.png\n"
      "5 host onVideoComplete  reward coins 5 \n"
      "6 host onVideoClose\n",
      "s.txt");
  ASSERT_EQ(p.error, "");
  // Thirteen lines give eleven commands, as the comment and the blank line yield none.
  ASSERT_EQ(p.commands.size(), 11u);
  EXPECT_EQ(p.commands[0].verb, "down");
  EXPECT_FLOAT_EQ(p.commands[1].x, 120.5f);
  EXPECT_EQ(p.commands[1].line, 4);
  EXPECT_EQ(p.commands[3].key, 27);
  EXPECT_EQ(p.commands[4].key, 'n');
  EXPECT_EQ(p.commands[5].text, "Canvas/LevelsPanel/ResumeButton");
  EXPECT_EQ(p.commands[6].level, 3);
  EXPECT_EQ(p.commands[9].text, "onVideoComplete");
  // The argument is the rest of the line: spaces inside it stay, while the extra space before it
  // and the one at the end are dropped. A method with nothing after it has no argument, which
  // differs from an empty one.
  EXPECT_EQ(p.commands[9].arg, std::optional<std::string>("reward coins 5"));
  EXPECT_EQ(p.commands[10].arg, std::nullopt);
}

TEST(Script, MalformedLinesNameTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"0 jump 1 2\n", "line 1: unknown command 'jump'"},
      {"0 down 1\n", "line 1: down needs X Y"},
      {"x up\n", "line 1: bad time 'x'"},
      {"0 down 1 y\n", "line 1: down needs X Y"},
      {"# c\n2 up\n1 up\n", "line 3: time 1 goes backwards"},
      {"0 key hyperspace\n", "line 1: unknown key"},
      {"0 level 0\n", "line 1: level needs a whole number N from 1 to 100000"},
      {"0 level 99999999999\n", "line 1: level needs a whole number N from 1 to 100000"},
      {"0 level 100001\n", "line 1: level needs a whole number N from 1 to 100000"},
      {"0 level 2.0\n", "line 1: level needs a whole number"},
      {"0 level 1e3\n", "line 1: level needs a whole number"},
      {"0 level -3\n", "line 1: level needs a whole number"},
      {"0 l\x01v\xff" "el 3\n", "line 1: unknown command 'l\\x01v\\xffel'"},
      {"0 timescale -1\n", "line 1: timescale needs S >= 0"},
      {"0 host\n", "line 1: host needs METHOD [ARG]"},
      {"0 up now\n", "line 1: up takes nothing"},
      {"0 pan 5\n", "line 1: pan needs X Y"},
  };
  for (const auto& [text, why] : cases) {
    auto p = drive::parse_script(text, "bad.txt");
    EXPECT_NE(p.error.find(why), std::string::npos) << text << " -> " << p.error;
    EXPECT_NE(p.error.find("bad.txt"), std::string::npos);
    // One bad line discards the whole script, even the valid "2 up" that comes before the
    // backwards time.
    EXPECT_TRUE(p.commands.empty());
  }
}

TEST(Script, AScriptThatIsNotAReadableFileStopsTheRunWithItsReason) {
  const auto dir = std::filesystem::temp_directory_path() / ("cp_script_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::World world;
  const std::pair<std::string, std::string> cases[] = {
      {dir.string(), "is a folder, not a file"},
      {(dir / "absent.txt").string(), "does not exist"},
  };
  for (const auto& [path, why] : cases) {
    app::Options options;
    options.script = path;
    auto set = app::make_drivers(options, world);
    // The whole text is compared, so the message must quote the path as it was given and add only
    // the reason.
    EXPECT_EQ(set.error, "script '" + path + "' " + why);
    EXPECT_TRUE(set.drivers.empty());
  }
  std::filesystem::remove_all(dir);
}

// A stream that never ends is read up to the size limit, then refused: the writer of this pipe
// finds it closed long before it could write everything it has.
TEST(Script, AnEndlessStreamIsReadOnlyUpToTheSizeLimitThenRefused) {
  const auto dir = std::filesystem::temp_directory_path() / ("cp_script_pipe_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string fifo = (dir / "script").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Sixteen times the 16 MiB limit, so a reader that took everything would be told apart clearly
  // by the count of bytes written.
  constexpr size_t kOffered = size_t(256) * 1024 * 1024;
  std::atomic<size_t> written{0};
  std::signal(SIGPIPE, SIG_IGN);  // the writer learns of the closed pipe from write()
  // The writer needs its own thread: opening a pipe for writing blocks until someone opens it for
  // reading, which happens only when make_drivers runs below.
  std::thread writer([&] {
    int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    const std::string line(64 * 1024, '#');
    while (written < kOffered) {
      ssize_t n = ::write(fd, line.data(), line.size());
      if (n <= 0) break;  // the reader has gone
      written += size_t(n);
    }
    ::close(fd);
  });
  engine::World world;
  // The pipe reaches the limit through a writer that could run dry, /dev/zero through a source
  // that has no end; neither has a size to ask for in advance.
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    app::Options options;
    options.script = path;
    auto set = app::make_drivers(options, world);
    EXPECT_EQ(set.error, "script '" + path + "' is larger than 16 MiB");
    EXPECT_TRUE(set.drivers.empty());
  }
  writer.join();
  // Some bytes may still sit in the pipe when the reader stops at its limit, so the bound is 32
  // MiB rather than 16. The join above makes the count final.
  EXPECT_LT(written.load(), size_t(32) * 1024 * 1024);
  std::filesystem::remove_all(dir);
}

TEST(Script, RunsCommandsAtTheirTimesThroughTheWorld) {
  engine::World world;
  int clicks = 0;
  auto& root = world.create("Canvas");
  engine::ObjectDesc d;
  d.parent = &root;
  world.create("Go", d).add<engine::Button>().bind([&] { ++clicks; });
  std::vector<std::string> messages;
  world.set_message_observer([&](const engine::HostMessage& m) { messages.push_back(m.method + "|" + m.arg.value_or("-")); });
  auto p = drive::parse_script(
      "0 down 10 300\n0.05 key a\n0.1 click Canvas/Go\n0.1 click Canvas/Missing\n0.2 host onVideoComplete 7\n"
      "0.2 timescale 0.5\n0.3 up\n0.35 pan 30 -12\n",
      "s");
  ASSERT_EQ(p.error, "");
  drive::ScriptDriver driver(p.commands);
  drive::FrameContext frame;
  bool saw_key = false, key_released = false;
  // Sums the pan over all frames: one that lingered for a second frame would give 60, -24 instead
  // of 30, -12.
  engine::Vec2 panned;
  for (int i = 0; i < 30; ++i) {
    // Script times follow real time, which the script's own timescale must not slow. The last
    // frame is at 29/60, about 0.48 s, past the final command at 0.35; at half speed from 0.2 on
    // it would only reach about 0.34 and leave the pan pending.
    frame.real_time = world.time().real_time;
    driver.before_frame(world, frame);
    panned = panned + world.input().pan();
    if (world.input().key_down('a')) saw_key = true;
    else if (saw_key && !world.input().key_held('a')) key_released = true;
    if (i == 0) {
      EXPECT_TRUE(world.input().pointer_held());
    }
    world.step(1.0f / 60);
  }
  EXPECT_EQ(driver.pending(), 0u);
  EXPECT_TRUE(saw_key);
  EXPECT_TRUE(key_released);
  EXPECT_EQ(clicks, 1);
  // A click on a path with no button is logged and the script carries on, as the later commands
  // show.
  EXPECT_TRUE(world.log().contains("no button at 'Canvas/Missing'"));
  EXPECT_EQ(messages, std::vector<std::string>{"onVideoComplete|7"});
  EXPECT_FLOAT_EQ(world.time().time_scale, 0.5f);
  EXPECT_FALSE(world.input().pointer_held());
  EXPECT_EQ(panned, (engine::Vec2{30, -12})) << "a pan lasts its frame";
}

}  // namespace

namespace {

TEST(Script, HoldKeepsAKeyDownUntilItsReleaseAndArrowsHaveNames) {
  EXPECT_EQ(drive::key_code("left"), engine::kKeyLeft);
  // "up" is also the command that lets the pointer go; as a key name it means the arrow.
  EXPECT_EQ(drive::key_code("up"), engine::kKeyUp);
  auto p = drive::parse_script("0 hold right\n0.5 release right\n0.5 hold w\n", "s");
  ASSERT_EQ(p.error, "");
  EXPECT_NE(drive::parse_script("0 hold\n", "s").error.find("line 1: unknown key"), std::string::npos);
  engine::World world;
  drive::ScriptDriver driver(p.commands);
  drive::FrameContext frame;
  int held_frames = 0;
  for (int i = 0; i < 60; ++i) {
    frame.real_time = world.time().real_time;
    driver.before_frame(world, frame);
    held_frames += world.input().key_held(engine::kKeyRight);
    world.step(1.0f / 60);
  }
  // Held from frame 0 up to the release at 0.5 s, which is frame 30 and already reads as released:
  // frames 0 to 29 make 30.
  EXPECT_EQ(held_frames, 30);
  // Nothing releases w, so it is still down after the last command has run.
  EXPECT_TRUE(world.input().key_held('w'));
}

}  // namespace
