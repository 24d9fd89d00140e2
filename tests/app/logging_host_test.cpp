// LoggingHost: every call and query crosses the host log, answers and errors included.
#include <gtest/gtest.h>

#include "drive/host_log.h"
#include "drive/logging_host.h"
#include "engine/services.h"
#include "engine/testing/recording_host.h"

namespace drive {
namespace {

// Checks LoggingHost from both sides: what it writes to the HostLog it shares with the test, and
// what still reaches the host it wraps. Log lines are compared as exact JSON text, so key order,
// escaping and a time of 0.000 all count. The first test wraps a recording host that answers or
// fails on request; the second wraps one that accepts everything, so a throw there can only come
// from the wrapper.
TEST(LoggingHost, WritesCallsQueriesAndErrorsAndPassesThemOn) {
  auto inner = std::make_shared<engine::RecordingHost>();
  auto log = std::make_shared<HostLog>();
  LoggingHost host(inner, log);
  // The only answer set up, so the getLanguageType query below fails in the inner host.
  inner->answers["getGGtype"] = 2;
  inner->failing.insert("showInsert");
  // One argument per form the log must write: text with a quote to escape, an absent text that
  // becomes null, plain text, and a bare number.
  const engine::HostArg args[] = {std::optional<std::string>("a\"b"), std::optional<std::string>(),
                                  std::optional<std::string>("c"), int32_t{30}};

  host.call_static("com.game.common.CorvexMainActivity", "showNativeImage_selfId", args);
  EXPECT_THROW(host.call_static("com.game.common.CorvexMainActivity", "showInsert", {}), engine::HostError);
  EXPECT_EQ(host.query_int("getGGtype"), 2);
  EXPECT_THROW(host.query_int("getLanguageType"), engine::HostError);

  ASSERT_EQ(log->lines().size(), 4u);
  EXPECT_EQ(log->lines()[0],
            R"({"t":0.000,"kind":"call","class":"com.game.common.CorvexMainActivity","method":"showNativeImage_selfId",)"
            R"("args":["a\"b",null,"c",30]})");
  EXPECT_EQ(log->lines()[1],
            R"({"t":0.000,"kind":"call","class":"com.game.common.CorvexMainActivity","method":"showInsert",)"
            R"("args":[],"error":"host method showInsert failed"})");
  EXPECT_EQ(log->lines()[2], R"({"t":0.000,"kind":"query","method":"getGGtype","result":2})");
  EXPECT_EQ(log->lines()[3],
            R"({"t":0.000,"kind":"query","method":"getLanguageType","error":"host query getLanguageType failed"})");
  // The failed call and the failed query count too, since both got as far as the inner host.
  EXPECT_EQ(inner->calls.size(), 2u);
  EXPECT_EQ(inner->queries.size(), 2u);
}

TEST(LoggingHost, RefusesWhatTheHostContractLeavesOutBeforeTheHostSeesIt) {
  // A host that would take anything, to show the refusal is the logging host's own.
  struct Lenient : engine::HostBridge {
    // Shared by both overrides, so one check for zero covers calls and queries.
    int calls = 0;
    void call_static(std::string_view, std::string_view, std::span<const engine::HostArg>) override { ++calls; }
    int32_t query_int(std::string_view) override { return ++calls; }
  };
  auto inner = std::make_shared<Lenient>();
  auto log = std::make_shared<HostLog>();
  LoggingHost host(inner, log);
  const engine::HostArg text[] = {std::optional<std::string>("x")};

  EXPECT_THROW(host.call_static("com.game.common.CorvexMainActivity", "showBaner", {}), engine::HostError);
  EXPECT_THROW(host.call_static("com.game.common.CorvexMainActivity", "showNative", text), engine::HostError);
  // Differs from the getGGtype accepted above only in its capital T, so names must match case.
  EXPECT_THROW(host.query_int("getGGType"), engine::HostError);
  EXPECT_EQ(inner->calls, 0);
  ASSERT_EQ(log->lines().size(), 3u);
  // The x delimiter is needed because the expected text holds a parenthesis followed by a quote,
  // which would end a plain raw string early.
  EXPECT_EQ(log->lines()[1],
            R"({"t":0.000,"kind":"call","class":"com.game.common.CorvexMainActivity","method":"showNative",)"
            R"x("args":["x"],"error":"host method 'showNative' takes (iii), not (s)"})x");
  EXPECT_EQ(log->lines()[2],
            R"({"t":0.000,"kind":"query","method":"getGGType","error":"no activity method 'getGGType' returning int"})");
}

}  // namespace
}  // namespace drive
