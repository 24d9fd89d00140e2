// Host messages: posted from any thread, delivered on the main thread at the start of the next
// frame, only to methods marked as host callbacks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/object.h"
#include "engine/world.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using engine::World;

struct Receiver : engine::ComponentOf<Receiver> {
  std::vector<std::string> got;
  std::thread::id thread;
  void onVideoSuccess(const std::string& arg) {
    got.push_back("success " + arg);
    thread = std::this_thread::get_id();
  }
  void onExit() { got.push_back("exit"); }
  void privateThing() { got.push_back("private"); }
  std::span<const engine::Method> methods() const override {
    static const engine::Method table[] = {
        engine::host_callback("onVideoSuccess", &Receiver::onVideoSuccess),
        engine::host_callback("onExit", &Receiver::onExit),
        {"privateThing", &Receiver::privateThing},
    };
    return table;
  }
};

TEST(Messages, PostedFromAnotherThreadArriveOnTheMainThreadNextFrame) {
  World w;
  auto& r = w.create("ADManager").add<Receiver>();
  std::vector<std::string> observed;
  w.set_message_observer([&](const engine::HostMessage& m) { observed.push_back(m.object + "." + m.method); });
  std::thread sender([&] {
    for (int i = 0; i < 3; ++i) w.post_message("ADManager", "onVideoSuccess", std::to_string(i));
  });
  sender.join();
  EXPECT_TRUE(r.got.empty());
  w.step(0.02f);
  EXPECT_THAT(r.got, ElementsAre("success 0", "success 1", "success 2"));
  EXPECT_EQ(r.thread, std::this_thread::get_id());
  EXPECT_EQ(observed.size(), 3u);
  w.post_message("ADManager", "onExit");
  w.step(0.02f);
  EXPECT_EQ(r.got.back(), "exit");
}

TEST(Messages, UnreachableMessagesAreLoggedAndDropped) {
  World w;
  auto& r = w.create("ADManager").add<Receiver>();
  w.create("Hidden", {.active = false}).add<Receiver>();
  struct Case {
    const char* object;
    const char* method;
    const char* why;
  };
  const Case cases[] = {
      {"ADManager", "privateThing", "message 'privateThing' to 'ADManager' dropped: not a host callback"},
      {"Nobody", "onExit", "message 'onExit' to 'Nobody' dropped: no active object of that name"},
      {"ADManager", "onNothing", "message 'onNothing' to 'ADManager' dropped: no component lists that method"},
      {"Hidden", "onExit", "message 'onExit' to 'Hidden' dropped: no active object of that name"},
  };
  for (auto& c : cases) w.post_message(c.object, c.method);
  w.step(0.02f);
  for (auto& c : cases) EXPECT_EQ(w.log().count(c.why), 1u) << c.why;
  EXPECT_TRUE(r.got.empty());
}

}  // namespace
}  // namespace enginetest
