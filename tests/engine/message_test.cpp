// Host messages: posted from any thread, delivered on the main thread at the start of the next
// frame, only to methods marked as host callbacks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/object.h"
#include "engine/world.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using engine::World;

// Records each call as text. Messages reach its methods by name through the table in methods().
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
    // Static because the returned span only points at the table. privateThing is listed without
    // the host_callback mark, so its name is found but a host message to it is refused.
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
  // A single sender posts all three, so their order is fixed and the delivery order can be checked
  // exactly.
  std::thread sender([&] {
    for (int i = 0; i < 3; ++i) w.post_message("ADManager", "onVideoSuccess", std::to_string(i));
  });
  sender.join();
  // The join guarantees that all three are posted by now, yet none has arrived: posting only
  // queues, and step delivers.
  EXPECT_TRUE(r.got.empty());
  w.step(0.02f);
  EXPECT_THAT(r.got, ElementsAre("success 0", "success 1", "success 2"));
  // Noted inside the callback, so it shows that delivery ran on the thread calling step, not on
  // the sender.
  EXPECT_EQ(r.thread, std::this_thread::get_id());
  EXPECT_EQ(observed.size(), 3u);
  w.post_message("ADManager", "onExit");
  w.step(0.02f);
  EXPECT_EQ(r.got.back(), "exit");
}

// Senders that post while frames run: every message arrives once, in each sender's order, on
// the thread running the frames (the race detector's build runs this too).
TEST(Messages, PostedWhileFramesRunArriveWholeAndInOrder) {
  World w;
  auto& r = w.create("ADManager").add<Receiver>();
  constexpr int kSenders = 4, kEach = 500;
  std::atomic<int> running{kSenders};
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s)
    senders.emplace_back([&, s] {
      for (int i = 0; i < kEach; ++i) {
        w.post_message("ADManager", "onVideoSuccess", std::to_string(s) + ":" + std::to_string(i));
        if (i % 50 == 0) std::this_thread::yield();
      }
      --running;
    });
  int frames = 0;
  while (running > 0 || r.got.size() < size_t(kSenders * kEach)) {
    w.step(0.02f);
    ASSERT_LT(++frames, 100000) << r.got.size() << " of " << kSenders * kEach << " arrived";
  }
  for (auto& t : senders) t.join();
  EXPECT_EQ(r.got.size(), size_t(kSenders * kEach));
  EXPECT_EQ(r.thread, std::this_thread::get_id());
  std::vector<int> next(kSenders, 0);
  for (const std::string& g : r.got) {
    int s = std::stoi(g.substr(8)), i = std::stoi(g.substr(g.find(':') + 1));
    ASSERT_EQ(i, next[size_t(s)]++) << g;
  }
}

// The host's text enters the game as valid UTF-8, whatever bytes it held: bad ones become U+FFFD.
TEST(Messages, TextThatIsNotUtf8ArrivesWithReplacementCharacters) {
  World w;
  auto& r = w.create("ADManager").add<Receiver>();
  std::vector<std::string> observed;
  w.set_message_observer([&](const engine::HostMessage& m) { observed.push_back(m.object + "|" + *m.arg); });
  w.post_message("ADManager", "onVideoSuccess", "Pl\xff\xfe" "ay \xe8\xaf\x95 \xed\xa0\x80");
  w.post_message("ADMana\xc0\x80ger", "onVideoSuccess", "x");
  w.step(0.02f);
  const std::string fffd = "\xef\xbf\xbd";
  EXPECT_THAT(r.got, ElementsAre("success Pl" + fffd + fffd + "ay \xe8\xaf\x95 " + fffd + fffd + fffd));
  EXPECT_THAT(observed, ElementsAre("ADManager|Pl" + fffd + fffd + "ay \xe8\xaf\x95 " + fffd + fffd + fffd,
                                    "ADMana" + fffd + fffd + "ger|x"));
}

TEST(Messages, UnreachableMessagesAreLoggedAndDropped) {
  World w;
  auto& r = w.create("ADManager").add<Receiver>();
  // Has a matching receiver but is inactive, so it is reported just like a name that does not
  // exist.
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
  // All four are queued before one step, so a dropped message must not hold up those behind it.
  for (auto& c : cases) w.post_message(c.object, c.method);
  w.step(0.02f);
  for (auto& c : cases) EXPECT_EQ(w.log().count(c.why), 1u) << c.why;
  // The log alone would not prove that privateThing was left uncalled; the empty list does.
  EXPECT_TRUE(r.got.empty());
}

// A flood of messages: the queue refuses what does not fit and keeps all it took (a completion
// may carry a reward); each frame hands out a bounded share, in order, and the rest wait.
TEST(Messages, AFullQueueRefusesNewMessagesAndFramesHandOutABoundedShareOfTheRest) {
  World w;
  auto& r = w.create("ADManager").add<Receiver>();
  size_t taken = 0;
  for (size_t i = 0; i < engine::kMaxQueuedMessages + 10; ++i)
    taken += w.post_message("ADManager", "onVideoSuccess", std::to_string(i)) ? 1 : 0;
  EXPECT_EQ(taken, engine::kMaxQueuedMessages);
  w.step(0.02f);
  ASSERT_EQ(r.got.size(), engine::kMessagesPerFrame);
  EXPECT_EQ(r.got.front(), "success 0");
  EXPECT_EQ(w.log().count("10 host messages refused: the queue was full (4096 messages or 16 MiB)"), 1u);
  EXPECT_TRUE(w.post_message("ADManager", "onExit")) << "room again once a frame took some";
  for (int i = 0; i < 20; ++i) w.step(0.02f);
  ASSERT_EQ(r.got.size(), engine::kMaxQueuedMessages + 1);
  for (size_t i = 0; i < engine::kMaxQueuedMessages; ++i) ASSERT_EQ(r.got[i], "success " + std::to_string(i));
  EXPECT_EQ(r.got.back(), "exit");
  EXPECT_EQ(w.log().count("10 host messages refused: the queue was full (4096 messages or 16 MiB)"), 1u);

  // The text of the queued messages is bounded too.
  const std::string big(engine::kMaxQueuedMessageBytes / 2, 'x');
  EXPECT_TRUE(w.post_message("ADManager", "onVideoSuccess", big));
  EXPECT_FALSE(w.post_message("ADManager", "onVideoSuccess", big));
  w.step(0.02f);
  EXPECT_EQ(r.got.back().size(), big.size() + 8);
  EXPECT_TRUE(w.post_message("ADManager", "onVideoSuccess", big));
}

// The host's names reach the log as printable text of a bounded length, never raw.
TEST(Messages, AHostileTargetIsLoggedPrintableAndCut) {
  World w;
  w.post_message("\x1b]0;pwned\x07" + std::string(70000, 'x'), std::string("on\0Exit\x1b[2J", 11));
  w.step(0.02f);
  ASSERT_FALSE(w.log().lines().empty());
  const std::string& line = w.log().lines().back();
  EXPECT_EQ(line.rfind("message 'on\\x00Exit\\x1b[2J' to '\\x1b]0;pwned\\x07xxx", 0), 0u) << line.substr(0, 80);
  EXPECT_NE(line.find(" more bytes)' dropped: no active object of that name"), std::string::npos);
  EXPECT_LT(line.size(), 400u);
  for (char c : line) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
}

}  // namespace
}  // namespace enginetest
