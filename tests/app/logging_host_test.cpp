// LoggingHost: every call and query crosses the host log, answers and errors included.
#include <gtest/gtest.h>

#include "drive/host_log.h"
#include "drive/logging_host.h"
#include "engine/testing/recording_host.h"

namespace drive {
namespace {

TEST(LoggingHost, WritesCallsQueriesAndErrorsAndPassesThemOn) {
  auto inner = std::make_shared<engine::RecordingHost>();
  auto log = std::make_shared<HostLog>();
  LoggingHost host(inner, log);
  inner->answers["getGGtype"] = 2;
  inner->failing.insert("showInsert");
  const engine::HostArg args[] = {int32_t{30}, std::optional<std::string>("a\"b"), std::optional<std::string>()};

  host.call_static("com.game.common.CorvexMainActivity", "showNative", args);
  EXPECT_THROW(host.call_static("com.game.common.CorvexMainActivity", "showInsert", {}), engine::HostError);
  EXPECT_EQ(host.query_int("getGGtype"), 2);
  EXPECT_THROW(host.query_int("getLanguageType"), engine::HostError);

  ASSERT_EQ(log->lines().size(), 4u);
  EXPECT_EQ(log->lines()[0],
            R"({"t":0.000,"kind":"call","class":"com.game.common.CorvexMainActivity","method":"showNative",)"
            R"("args":[30,"a\"b",null]})");
  EXPECT_EQ(log->lines()[1],
            R"({"t":0.000,"kind":"call","class":"com.game.common.CorvexMainActivity","method":"showInsert",)"
            R"("args":[],"error":"host method showInsert failed"})");
  EXPECT_EQ(log->lines()[2], R"({"t":0.000,"kind":"query","method":"getGGtype","result":2})");
  EXPECT_EQ(log->lines()[3],
            R"({"t":0.000,"kind":"query","method":"getLanguageType","error":"host query getLanguageType failed"})");
  EXPECT_EQ(inner->calls.size(), 2u);
  EXPECT_EQ(inner->queries.size(), 2u);
}

}  // namespace
}  // namespace drive
