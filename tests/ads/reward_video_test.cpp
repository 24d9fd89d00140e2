// Reward video flows, shared stored callbacks, native image slot, platform requests, exit flow.
#include "engine/services.h"
#include "tests/ads/ad_fixture.h"

namespace ads::testing {
namespace {

// Records every outcome with its index, as "complete 3".
class Receiver : public engine::ComponentOf<Receiver, ADCallback> {
 public:
  // Must be set before the first outcome arrives, because note() writes straight through it. The
  // tests fill it while adding the component.
  std::vector<std::string>* out = nullptr;
  void onVideoComplete(int i) override { note("complete", i); }
  void onVideoFailed(int i) override { note("failed", i); }
  void onVideoClose(int i) override { note("close", i); }
  void onVideoShow(int i) override { note("show", i); }

 private:
  void note(const char* what, int i) { out->push_back(std::string(what) + " " + std::to_string(i)); }
};

// Receivers and actions write into the same events list, so a test can check the order of outcomes
// across both forms of request.
class RewardTest : public AdTest {
 protected:
  std::vector<std::string> events;
  ADManager* m = nullptr;
  Receiver* receiver = nullptr;

  // Calls are cleared after the first step, so the counts in the tests begin with the test's own
  // requests. The receiver is created in every test, but the manager knows it only once a request
  // passes it in.
  void start(int ggtype, gnhw region = gnhw::CN) {
    host->answers["getGGtype"] = ggtype;
    m = &add_manager([&](ADManager& a) { a.Locale_area = region; });
    receiver = &world().create("Receiver").add<Receiver>([&](Receiver& r) { r.out = &events; });
    world().step(0.1f);
    host->calls.clear();
  }
  // Copies the text into the action, because the manager runs it long after this call has
  // returned. The first member stays empty, so the action is tied to no object; tests that need
  // such a tie use bind_action().
  Action note(std::string what) {
    return Action{{}, what, [this, what] { events.push_back(what); }};
  }
  // Returns the texts in the order they were sent. It reads through the optional directly, so it
  // expects each toast to carry a text.
  std::vector<std::string> toasts() const {
    std::vector<std::string> out;
    for (auto& c : host->calls_to("androidToast")) out.push_back(*std::get<std::optional<std::string>>(c.args[0]));
    return out;
  }
};

// A step of a flow: a request by the game or a callback by the host.
struct Step {
  // The first two kinds stand for the two overloads of showVideo(), and host posts the named
  // message to the manager.
  enum Kind { action_form, callback_form, host } kind;
  std::string name;  // host callback name; action form: the reward / failure action names
  // Used by callback_form alone, where the receiver gets it back with each outcome.
  int index = 0;
};

TEST_F(RewardTest, FlowsWithSharedStoredCallbacks) {
  struct Case {
    const char* title;
    std::vector<Step> steps;
    std::vector<std::string> events;
    size_t host_videos;
  };
  // The two forms are stored side by side, and a request in one form leaves the other's callbacks
  // in place. Completion rewards the form requested last, while failure and close reach both. In
  // the mixed row the receiver with index 3 came last: completion gives "complete 3" alone, then
  // failure gives "failed 3" and "fail". Callbacks are not used up, so a repeated completion
  // rewards again.
  const std::vector<Case> cases = {
      {"action form complete",
       {{Step::action_form, "reward/fail"}, {Step::host, "onVideoShow"}, {Step::host, "onVideoComplete"}},
       {"reward"},
       1},
      {"action form failure and close",
       {{Step::action_form, "reward/fail"}, {Step::host, "onVideoFailed"}, {Step::host, "onVideoClose"}},
       {"fail", "fail"},
       1},
      {"callback form",
       {{Step::callback_form, "", 5}, {Step::host, "onVideoShow"}, {Step::host, "onVideoComplete"}},
       {"show 5", "complete 5"},
       1},
      {"mixed order: completion picks one, failure notifies both",
       {{Step::action_form, "reward/fail"},
        {Step::callback_form, "", 3},
        {Step::host, "onVideoComplete"},
        {Step::host, "onVideoFailed"}},
       {"complete 3", "failed 3", "fail"},
       2},
      {"action form after callback form: the old receiver hears the close with its old index",
       {{Step::callback_form, "", 2}, {Step::action_form, "gift/"}, {Step::host, "onVideoComplete"},
        {Step::host, "onVideoClose"}},
       {"gift", "close 2"},
       2},
      {"repeated completion", {{Step::action_form, "reward/"}, {Step::host, "onVideoComplete"},
                               {Step::host, "onVideoComplete"}}, {"reward", "reward"}, 1},
      {"callbacks without a request", {{Step::host, "onVideoComplete"}, {Step::host, "onVideoFailed"},
                                       {Step::host, "onVideoShow"}}, {}, 0},
  };
  for (const Case& c : cases) {
    // Resets the world and the list for each row, since callbacks stored by one row would
    // otherwise answer the next row's messages.
    world_.reset();
    events.clear();
    start(1);
    for (const Step& s : c.steps) {
      if (s.kind == Step::action_form) {
        // Splits the name at the slash. "reward/fail" gives both actions; "gift/" leaves the
        // second part empty, which becomes an empty Action, so a failure or close has nothing to
        // run for it.
        auto slash = s.name.find('/');
        std::string win = s.name.substr(0, slash), lose = s.name.substr(slash + 1);
        m->showVideo(note(win), lose.empty() ? Action{} : note(lose));
      } else if (s.kind == Step::callback_form) {
        m->showVideo(engine::Ref<ADCallback>(receiver), s.index);
      } else {
        // Each message gets its own step, so the outcomes arrive in the order of the table.
        world().post_message("ADManager", s.name);
        world().step(0.1f);
      }
    }
    SCOPED_TRACE(c.title);
    EXPECT_EQ(events, c.events);
    // Counts requests and not outcomes: a mixed row with two requests needs two host videos, and a
    // row of bare callbacks needs none.
    EXPECT_EQ(calls("showVideo"), c.host_videos);
  }
}

TEST_F(RewardTest, ToastsFollowTheRegion) {
  struct Case {
    gnhw region;
    std::vector<std::string> texts;
  };
  // The texts stand in the order of the four handlers called below: show, complete, failed, close.
  // APP shares the Chinese texts with CN, while EN has its own.
  for (const Case& c :
       {Case{gnhw::CN, {"观看完整视频可获得奖励", "成功获得奖励", "暂时无广告", "未观看完整视频无法获得奖励"}},
        Case{gnhw::APP, {"观看完整视频可获得奖励", "成功获得奖励", "暂时无广告", "未观看完整视频无法获得奖励"}},
        Case{gnhw::EN,
             {"Watch the full video for a reward", "Reward for success", "No advertising for the time being",
              "No reward for not watching full video"}}}) {
    world_.reset();
    start(1, c.region);
    m->showVideo(note("reward"), Action{});
    // Drops the calls of the request itself, so that the toasts compared below come from the four
    // handlers.
    host->calls.clear();
    m->onVideoShow();
    m->onVideoComplete();
    m->onVideoFailed();
    m->onVideoClose();
    EXPECT_EQ(toasts(), c.texts) << int(c.region);
  }
}

TEST_F(RewardTest, AdTypeZeroGrantsAtOnceWithoutTheHost) {
  start(0);
  // With type 0 the reward and its toast come before showVideo() returns, so no step or host
  // message is needed.
  m->showVideo(note("reward"), Action{});
  EXPECT_EQ(events, (std::vector<std::string>{"reward"}));
  EXPECT_EQ(toasts(), (std::vector<std::string>{"成功获得奖励"}));
  m->showVideo(engine::Ref<ADCallback>(receiver), 9);
  // The receiver gets the index of its own request, just as it would from a real completion.
  EXPECT_EQ(events.back(), "complete 9");
  EXPECT_EQ(calls("showVideo"), 0u);
  EXPECT_EQ(log().count("==showVideo=="), 1u);  // only the callback form logs its request
}

TEST_F(RewardTest, CompletionWithoutAnActiveManagerObjectGrantsNothing) {
  start(1);
  m->showVideo(note("reward"), Action{});
  // The handler is called directly below, so the outcome depends on the manager's own check of its
  // object and not on how messages reach an inactive one. The reward and its toast are both
  // dropped, and a log line is all that remains.
  m->object().set_active(false);
  m->onVideoComplete();
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(toasts().empty());
  EXPECT_EQ(log().lines().back(), "ADManager");
}

TEST_F(RewardTest, ReceiverDestroyedBeforeTheOutcomeIsSkipped) {
  start(1);
  m->showVideo(engine::Ref<ADCallback>(receiver), 1);
  // The manager still holds its reference to the receiver when the object goes. The step lets the
  // destruction take effect before the outcome is reported.
  world().destroy(receiver->object());
  world().step(0.1f);
  m->onVideoFailed();
  EXPECT_TRUE(events.empty());
  // The failure toast is for the player and does not depend on the receiver, so it still shows. A
  // success toast, by contrast, depends on a reward having been given.
  EXPECT_EQ(toasts().size(), 1u);
}

// No success toast for a reward that was never given, and a line that says so.
TEST_F(RewardTest, CompletionThatGrantsNothingShowsNoSuccessToast) {
  // In action_after_callback an older request comes from a second receiver, and the action bound
  // to the main receiver follows it. That makes the action the latest request.
  enum Request { none, callback_form, action_form, action_after_callback };
  struct Case {
    const char* title;
    Request request;
    // Destroys the object of the main receiver. The second one, giver, stays alive throughout the
    // row.
    bool destroy;
    const char* line;
  } cases[] = {
      {"receiver destroyed before the video completed", callback_form, true,
       "==onVideoComplete== no reward: its receiver was destroyed"},
      {"the reward action's object destroyed before the video completed", action_form, true,
       "==onVideoComplete== no reward: its receiver was destroyed"},
      // The action is the latest request's: an older receiver is not rewarded in its place.
      {"the action's object gone, an older receiver still there", action_after_callback, true,
       "==onVideoComplete== no reward: its receiver was destroyed"},
      {"completion without a request", none, false, "==onVideoComplete== no reward: none was requested"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    world_.reset();
    events.clear();
    start(1);
    // Writes to the same list as the main receiver, so a reward wrongly passed on to it would show
    // up as "complete 5".
    auto& giver = world().create("Giver").add<Receiver>([&](Receiver& r) { r.out = &events; });
    if (c.request == callback_form) m->showVideo(engine::Ref<ADCallback>(receiver), 4);
    if (c.request == action_after_callback) m->showVideo(engine::Ref<ADCallback>(&giver), 5);
    // Here the action is bound to the receiver's component, so it must not run once that object is
    // destroyed.
    if (c.request == action_form || c.request == action_after_callback)
      m->showVideo(bind_action(*receiver, "reward", [this] { events.push_back("reward"); }), Action{});
    if (c.destroy) {
      world().destroy(receiver->object());
      world().step(0.1f);
    }
    // Clears what the requests sent, so the empty toast list below speaks for the completion
    // alone.
    host->calls.clear();
    world().post_message("ADManager", "onVideoComplete");
    world().step(0.1f);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(toasts().empty());
    // The last log line tells the two reasons apart: a request whose receiver is gone, and no
    // request at all.
    EXPECT_EQ(log().lines().back(), c.line);
  }
}

TEST_F(RewardTest, NativeImageAnswerGoesToTheLatestRequester) {
  start(1);
  std::vector<std::string> first, second;
  auto slot = [](std::vector<std::string>& out) {
    return StringAction{{}, [&out](const engine::MethodArg& s) { out.push_back(s ? *s : "<none>"); }};
  };
  world().post_message("ADManager", "onRetrurnBtnStr", std::string("early"));  // before any request: ignored
  // Handles the early answer before a request is made. If it were still waiting, it would be given
  // to an action stored below.
  world().step(0.1f);
  m->showNativeImageId(slot(first), "p1", "0,0,10,10", "0,0,5,5", 1);
  m->showNativeImageId(slot(second), "p2", "1,1,10,10", "1,1,5,5", 2);
  // Two answers follow without a new request, and both go to the second action: a new request
  // replaces the stored action, but an answer does not use it up.
  world().post_message("ADManager", "onRetrurnBtnStr", std::string("clickBnText,Go;"));
  world().post_message("ADManager", "onRetrurnBtnStr");
  world().step(0.1f);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, (std::vector<std::string>{"clickBnText,Go;", "<none>"}));
  auto sent = host->calls_to("showNativeImage_selfId");
  // Stops the test unless both requests reached the host, as the second is read by position below.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].args.size(), 4u);
  EXPECT_EQ(*std::get<std::optional<std::string>>(sent[1].args[1]), "1,1,10,10");
  EXPECT_EQ(std::get<int32_t>(sent[1].args[3]), 2);
}

TEST_F(RewardTest, NativeImageWithAdsOffAnswersBeforeTheLogLine) {
  start(0);
  std::vector<std::string> got;
  // Looks at the log from inside the answer, which is the one moment that shows what had been
  // written before it ran.
  m->showNativeImageId(StringAction{{}, [&](const engine::MethodArg& s) {
                         got.push_back(s ? *s : "<none>");
                         got.push_back(log().lines().back());
                       }},
                       "p", "a", "b", 0);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "<none>");
  // The ads-off line is absent while the action runs and is the last line afterwards, so the
  // answer comes first and the log line second.
  EXPECT_NE(got[1], "==ggtype == 0==");
  EXPECT_EQ(log().lines().back(), "==ggtype == 0==");
  EXPECT_EQ(calls("showNativeImage_selfId"), 0u);
}

TEST_F(RewardTest, GatedAndUngatedRequestsWithAdsOff) {
  start(0);
  // showFullScreenVideo() and showNative() are the two requests held back here. Each writes the
  // ads-off line, which makes the count of 2 checked below. The others reach the host whatever the
  // ad type.
  m->showFullScreenVideo();
  m->showNative(1, 2, 3);
  m->hideNative();
  m->hideBanner();
  m->nativeImageBtnClicked();
  m->yizc();
  m->more();
  m->showslts(16, std::nullopt);
  m->onEvent("enterGame");
  for (const char* gated : {"FullScreenVideo", "showNative"}) EXPECT_EQ(calls(gated), 0u) << gated;
  for (const char* open : {"hideNative", "hideBanner", "nativeImageBtnClicked_self", "yszc", "more", "slts", "onEvent"})
    EXPECT_EQ(calls(open), 1u) << open;
  EXPECT_EQ(log().count("==ggtype == 0=="), 2u);
  EXPECT_TRUE(log().contains("==onEvent==enterGame"));
  auto slts = host->calls_to("slts")[0];
  EXPECT_EQ(std::get<int32_t>(slts.args[0]), 16);
  // A missing text is passed on as missing and is not turned into an empty string.
  EXPECT_FALSE(std::get<std::optional<std::string>>(slts.args[1]).has_value());
}

TEST_F(RewardTest, ExitCallsTheHostEvenWhenTheInterstitialIsRefused) {
  start(1);  // CN, cooldown 60 s
  // This request starts the cooldown. The calls are then cleared, so the count of 0 below is about
  // the interstitial that exitGame() asks for within the 60 s.
  m->showInsert();
  host->calls.clear();
  m->exitGame();
  EXPECT_EQ(calls("showInsert"), 0u);
  EXPECT_EQ(calls("exitGame"), 1u);
  // The refused interstitial leaves its log line, but the exit still goes out and is the last call
  // made.
  EXPECT_EQ(host->calls.back().method, "exitGame");
  EXPECT_TRUE(log().contains("==插屏间隔未到=="));
  int exits = 0;
  // Arrives before an exit action is registered, so it is logged and nothing runs. After
  // registration the same message runs the action, which gives one exit for two log lines.
  world().post_message("ADManager", "corvexExitGame");
  world().step(0.1f);
  m->reigstExitCb(Action{{}, "exit", [&] { ++exits; }});
  world().post_message("ADManager", "corvexExitGame");
  world().step(0.1f);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(log().count("==corvexExitGame=="), 2u);
}

TEST_F(RewardTest, GameCentreSuccessRunsTheStoredActionEachTime) {
  start(1);
  int entered = 0;
  world().post_message("ADManager", "enterVivoGameCenterSucccess");  // nothing stored: nothing happens
  world().step(0.1f);
  m->enterVivoGameCenter(Action{{}, "enter", [&] { ++entered; }});
  EXPECT_EQ(calls("enterVivoGameCenter"), 1u);
  // Both messages are handled in the single step below, and each runs the stored action. It stays
  // stored after the first, so the count reaches 2.
  for (int i = 0; i < 2; ++i) world().post_message("ADManager", "enterVivoGameCenterSucccess");
  world().step(0.1f);
  EXPECT_EQ(entered, 2);
}

TEST_F(RewardTest, FailingHostCallKeepsTheStoredCallbacks) {
  start(1);
  // Makes the host throw on this method. The exception passes through showVideo() to the caller,
  // yet the failure action was stored before the host was called and so still runs when a failure
  // is reported.
  host->failing.insert("showVideo");
  EXPECT_THROW(m->showVideo(note("reward"), note("fail")), engine::HostError);
  m->onVideoFailed();
  EXPECT_EQ(events, (std::vector<std::string>{"fail"}));
}

}  // namespace
}  // namespace ads::testing
