// Every request's log line and the exact host call it makes (class, method, arguments in order).
#include "engine/services.h"
#include <set>

#include "engine/host_contract.h"
#include "tests/ads/ad_fixture.h"

namespace ads::testing {
namespace {

using engine::HostArg;
using Text = std::optional<std::string>;

// One table row. The test compares logged and sent in full and in order, so a surplus log line or
// host call fails a row just as a lacking one does.
struct Expect {
  const char* title;
  std::function<void(ADManager&)> request;
  std::vector<std::string> logged;  // lines the request writes, in order
  std::vector<std::pair<std::string, std::vector<HostArg>>> sent;  // host calls, in order
};

TEST_F(AdTest, EveryRequestLogsAndCallsTheConfiguredHostClass) {
  // Rows keep the host's own spelling of method names, such as showInsertSzie, because they are
  // compared as plain strings. The exit row expects two calls: exitGame asks for an interstitial
  // first and then tells the host to exit.
  const std::vector<Expect> cases = {
      {"banner", [](ADManager& m) { m.showBanner(); }, {"==showBanner=="}, {{"showBanner", {}}}},
      {"interstitial", [](ADManager& m) { m.showInsert(); }, {"==showInsert=="}, {{"showInsert", {}}}},
      {"interstitial by index", [](ADManager& m) { m.showInsertIdIndex(4); }, {"==showInsertIdIndex==4"},
       {{"showInsertIdIndex", {4}}}},
      {"interstitial by id", [](ADManager& m) { m.showInsertId("p7"); }, {"==showInsertId==p7"},
       {{"showInsertId", {Text("p7")}}}},
      {"interstitial by size", [](ADManager& m) { m.showInsertCloseSize(50); }, {"==showInsert=="},
       {{"showInsertSzie", {50}}}},
      {"native", [](ADManager& m) { m.showNative(30, 10, 40); }, {"==showNative=="}, {{"showNative", {30, 10, 40}}}},
      {"native image with id",
       [](ADManager& m) { m.showNativeImageId(StringAction{}, "id", "1,2,3,4", "5,6,7,8", 2); },
       {"==showNativeImageId=="},
       {{"showNativeImage_selfId", {Text("id"), Text("1,2,3,4"), Text("5,6,7,8"), 2}}}},
      {"native image", [](ADManager& m) { m.showNativeImage(StringAction{}); }, {"==showNativeImage=="},
       {{"showNativeImage_self", {}}}},
      {"privacy page", [](ADManager& m) { m.yizc(); }, {"==yszc=="}, {{"yszc", {}}}},
      {"more games", [](ADManager& m) { m.more(); }, {"==more=="}, {{"more", {}}}},
      {"event", [](ADManager& m) { m.onEvent("enterGame"); }, {"==onEvent==enterGame"},
       {{"onEvent", {Text("enterGame")}}}},
      {"toast: no log line", [](ADManager& m) { m.androidToast("hi"); }, {}, {{"androidToast", {Text("hi")}}}},
      {"age notice: no log line", [](ADManager& m) { m.showslts(12, Text("c")); }, {}, {{"slts", {12, Text("c")}}}},
      {"game centre", [](ADManager& m) { m.enterVivoGameCenter(Action{}); }, {}, {{"enterVivoGameCenter", {}}}},
      {"exit", [](ADManager& m) { m.exitGame(); }, {"==showInsert=="}, {{"showInsert", {}}, {"exitGame", {}}}},
  };
  for (const Expect& c : cases) {
    world_.reset();
    host->answers["getGGtype"] = 7;  // ads on, no cooldown
    // The class name is the test's own, so finding it on a recorded call shows that the manager
    // passes on the configured value.
    auto& m = add_manager([](ADManager& a) {
      a.Locale_area = gnhw::CN;
      a.calssl = "org.example.Host";
    });
    // One step lets the manager start up. The recorded calls are cleared afterwards, so that
    // whatever startup sends is not taken for part of the request.
    world().step(0.1f);
    host->calls.clear();
    // The log is not cleared like the calls, so its length is remembered and the lines from that
    // position on are taken as the request's own.
    const size_t before = log().lines().size();
    c.request(m);
    SCOPED_TRACE(c.title);
    std::vector<std::string> logged(log().lines().begin() + long(before), log().lines().end());
    EXPECT_EQ(logged, c.logged);
    // Stops the test on a different count, because the loop below indexes the recorded calls by
    // the expected size.
    ASSERT_EQ(host->calls.size(), c.sent.size());
    for (size_t i = 0; i < c.sent.size(); ++i) {
      EXPECT_EQ(host->calls[i].class_name, "org.example.Host");
      EXPECT_EQ(host->calls[i].method, c.sent[i].first);
      // Compares type as well as value: the number 4 and the text "4" are different arguments.
      EXPECT_EQ(host->calls[i].args, c.sent[i].second);
    }
  }
}

// The double refuses what a real host refuses, so a request with a misspelt method or a wrong
// argument list fails the tests above instead of passing them.
TEST_F(AdTest, TheTestHostRefusesWhatTheHostContractLeavesOut) {
  struct Refused {
    const char* method;
    std::vector<HostArg> args;
  };
  // In order: a misspelt name, text where a number belongs, two numbers instead of three, a number
  // where text belongs, and the right two arguments swapped.
  const Refused refused[] = {
      {"showBaner", {}}, {"showNative", {Text("x")}}, {"showNative", {1, 2}}, {"showInsertId", {7}}, {"slts", {Text("c"), 12}},
  };
  for (const Refused& r : refused) {
    EXPECT_THROW(host->call_static("com.game.common.CorvexMainActivity", r.method, r.args), engine::HostError)
        << r.method;
  }
  // A refused call throws before it is recorded, so none of the rows above may leave a trace.
  EXPECT_TRUE(host->calls.empty());
  // An answer is prepared under a name with a capital T, while the manager's tests use getGGtype.
  // The query must throw although an answer exists, so a prepared answer cannot hide a wrong name.
  host->answers["getGGType"] = 1;
  EXPECT_THROW(host->query_int("getGGType"), engine::HostError);
  // The same class with three numbers goes through, which shows that the rows above were refused
  // for their method or arguments and not for the class name.
  EXPECT_NO_THROW(host->call_static("com.game.common.CorvexMainActivity", "showNative", std::vector<HostArg>{1, 2, 3}));
}

// What the host may send back is what the ad manager lists as host callbacks, name for name.
TEST_F(AdTest, TheManagersHostCallbacksAreTheContractsMessages) {
  auto& m = add_manager();
  // Sets make the order of the two lists irrelevant. Equality checks both directions: a callback
  // absent from the contract fails, and so does a message the manager does not list.
  std::set<std::string> callbacks, messages;
  for (const engine::Method& method : m.methods())
    if (method.host_callback) callbacks.insert(std::string(method.name));
  for (const engine::HostMethod& h : engine::host_contract())
    if (h.kind == engine::HostKind::message) messages.insert(std::string(h.name));
  EXPECT_EQ(callbacks, messages);
}

}  // namespace
}  // namespace ads::testing
