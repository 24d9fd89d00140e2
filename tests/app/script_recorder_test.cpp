/*
 * Records a run's pointer, wheel, pinch and pan input as a script, plays that script into a fresh
 * world and expects the same input in every frame. Both runs take 12 steps of 1/60 s and note the
 * input after before_frame and before the step, so a command replayed one frame early or late
 * shows up as a difference. A second test covers a recorder whose file can't be opened.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drive/script_driver.h"
#include "drive/script_recorder.h"
#include "engine/world.h"

namespace {

// What a frame's input looked like, for comparing two runs.
std::string state(const engine::Input& in) {
  std::ostringstream s;
  s << in.pointer_down() << in.pointer_held() << in.pointer_released() << ' ' << in.pointer_position().x << ','
    << in.pointer_position().y << ' ' << in.scroll() << ' ' << in.pinch() << ' ' << in.pan().x << ',' << in.pan().y;
  return s.str();
}

TEST(ScriptRecorder, ARecordedRunReplaysFrameForFrame) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("cubepaint-recorded-" + std::to_string(getpid()) + ".txt")).string();
  std::vector<std::string> recorded, replayed;
  // Frame by frame: press, a drag over three frames, a still frame, a release with a wheel turn,
  // a hover, a pinch with a pan, and a click (down and up within one frame).
  auto feed = [](engine::Input& in, int frame) {
    // Frames without a case, such as 0 and 5, feed nothing, so the replay must also keep quiet
    // frames quiet. The fractions, like 160.125, are exact in binary, so a few decimal digits
    // carry them through the text unchanged.
    switch (frame) {
      case 1: in.press({100.5f, 300.25f}); break;
      case 2: in.move({120, 300.25f}); break;
      case 3: in.move({140, 310}); break;
      case 4: in.move({160.125f, 320}); break;
      case 6: in.release(); in.add_scroll(1.5f); break;
      case 7: in.move({400, 200}); break;
      case 8: in.add_pinch(1.25f); in.add_pan({12.5f, -3}); break;
      case 9: in.press({50, 60}); in.release(); break;
      default: break;
    }
  };
  {
    // This scope ends the recorder's life before its file is read back.
    engine::World world;
    drive::ScriptRecorder recorder(world.log(), path);
    ASSERT_TRUE(recorder.on());
    drive::FrameContext frame;
    for (int i = 0; i < 12; ++i) {
      frame.real_time = world.time().real_time;
      // Input goes in before the recorder looks, so it is written with this frame's time.
      feed(world.input(), i);
      recorder.before_frame(world, frame);
      recorded.push_back(state(world.input()));
      world.step(1.0f / 60);
    }
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // Removed before the first check on the text, so a failed parse leaves no file behind.
  std::filesystem::remove(path);
  drive::ScriptParse p = drive::parse_script(text.str(), path);
  ASSERT_EQ(p.error, "") << text.str();
  engine::World world;
  drive::ScriptDriver driver(p.commands);
  drive::FrameContext frame;
  for (int i = 0; i < 12; ++i) {
    frame.real_time = world.time().real_time;
    driver.before_frame(world, frame);
    replayed.push_back(state(world.input()));
    world.step(1.0f / 60);
  }
  EXPECT_EQ(replayed, recorded) << text.str();
}

TEST(ScriptRecorder, AFileThatCantBeWrittenIsSaidAndRecordsNothing) {
  engine::World world;
  drive::ScriptRecorder recorder(world.log(), "/nonexistent-folder/run.txt");
  EXPECT_FALSE(recorder.on());
  EXPECT_TRUE(world.log().contains("script '/nonexistent-folder/run.txt' not recorded: No such file or directory"));
  drive::FrameContext frame;
  // Gives the recorder something it would have to write.
  world.input().press({1, 2});
  recorder.before_frame(world, frame);  // nothing to write to, no crash
}

}  // namespace
