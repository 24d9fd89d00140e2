/*
 * Hands the page's JavaScript host its configuration as JSON, then passes on static calls, integer
 * queries and interstitial requests. Each function that crosses to the page returns a text: empty
 * for success, otherwise the reason, which take_js_text frees. PageHost turns the reason for a
 * refused call or query into a HostError, while a failed start or interstitial request is only
 * logged and the game goes on.
 */
#include "platform/web/page_host.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/host_contract.h"
#include "platform/desktop_host/host_texts.h"
#include "platform/desktop_host/self_ads.h"
#include "platform/web/js_text.h"

extern "C" {
char* cpweb_host_start(const char* config);
char* cpweb_host_call(const char* class_name, const char* method, const char* args);
char* cpweb_host_query(const char* method, int32_t* out);
char* cpweb_host_sdk(const char* sdk, const char* method);
}

namespace platform {
namespace {

// Every text the page host shows, by the name it knows it by.
constexpr std::pair<const char*, const HostText*> kTexts[] = {
    {"adTag", &host_text::ad_tag},
    {"bannerPitch", &host_text::banner_pitch},
    {"get", &host_text::get},
    {"madeUpGame", &host_text::made_up_game},
    {"cardTitle", &host_text::card_title},
    {"cardPitch", &host_text::card_pitch},
    {"closesIn", &host_text::closes_in},
    {"rewardVideoTitle", &host_text::reward_video_title},
    {"videoTitle", &host_text::video_title},
    {"closeNoReward", &host_text::close_no_reward},
    {"skip", &host_text::skip},
    {"videoEndsIn", &host_text::video_ends_in},
    {"nativeTitle", &host_text::native_title},
    {"nativeTag", &host_text::native_tag},
    {"openingGame", &host_text::opening_game},
    {"advertisedGame", &host_text::advertised_game},
    {"gameCentre", &host_text::game_centre},
    {"gameCentreBody", &host_text::game_centre_body},
    {"privacy", &host_text::privacy},
    {"privacyBody", &host_text::privacy_body},
    {"moreGames", &host_text::more_games},
    {"moreGamesBody", &host_text::more_games_body},
    {"ageRating", &host_text::age_rating},
    {"ageRatingBody", &host_text::age_rating_body},
    {"close", &host_text::close},
};
// The interstitial SDK's card speaks English wherever it runs.
constexpr std::pair<const char*, const HostText*> kSdkTexts[] = {
    {"tag", &host_text::sdk_tag},
    {"title", &host_text::sdk_title},
    {"pitch", &host_text::sdk_pitch},
    {"play", &host_text::sdk_play},
    {"closesIn", &host_text::closes_in},
};
constexpr int kSelfAds = 3;  // the shipped self-ads, in turn

}  // namespace

std::string page_host_config(const PageHostConfig& config) {
  nlohmann::json c;
  c["className"] = std::string(engine::kHostClass);
  // Only methods of kind call are listed, each with its argument string; integer queries cross by
  // cpweb_host_query instead.
  for (const engine::HostMethod& m : engine::host_contract())
    if (m.kind == engine::HostKind::call) c["methods"][std::string(m.name)] = std::string(m.args);
  // JSON null stands for a query that fails, and ggtype_fails wins over a ggtype that is set. With
  // neither, the answer is 1.
  c["answers"]["getGGtype"] = config.ggtype_fails ? nlohmann::json() : nlohmann::json(config.ggtype.value_or(1));
  c["answers"]["getLanguageType"] = config.language.value_or(2);
  c["noFill"] = config.no_fill;
  c["domestic"] = config.domestic;
  // As written, "{}" where a number goes: the page host puts its countdowns in.
  for (const auto& [name, text] : kTexts) c["texts"][name] = std::string(config.domestic ? text->chinese : text->english);
  for (const auto& [name, text] : kSdkTexts) c["sdkTexts"][name] = std::string(text->english);
  for (int n = 0; n < kSelfAds; ++n) {
    SelfAd ad = shipped_self_ad(size_t(n), config.streaming_assets, config.domestic);
    // The first push_back turns the missing, null entry into an array. The inner braces become an
    // object, since each is a pair that begins with a string.
    c["selfAds"].push_back({{"game", ad.game}, {"descriptor", ad.descriptor}});
  }
  c["seconds"] = {{"video", 5}, {"card", 3}, {"toast", 2}, {"page", 8}, {"sdk", 3}};
  return c.dump();
}

PageHost::PageHost(engine::Log& log, PageHostConfig config) {
  // The JSON is a temporary that is gone after this statement, so the page must have read it
  // before cpweb_host_start returns. A failure doesn't throw: the object is still built.
  if (std::string why = take_js_text(cpweb_host_start(page_host_config(config).c_str())); !why.empty())
    log.write("page host not started: " + why + "; every host call fails", engine::Severity::warning);
}

void PageHost::call_static(std::string_view class_name, std::string_view method,
                           std::span<const engine::HostArg> args) {
  // The arguments cross as one JSON array in call order: 5, "ab" and an empty optional become
  // [5,"ab",null]. Starting from array() makes a call without arguments send [] and not null.
  nlohmann::json list = nlohmann::json::array();
  for (const engine::HostArg& a : args) {
    if (auto* i = std::get_if<int32_t>(&a)) list.push_back(*i);
    else if (auto& s = std::get<std::optional<std::string>>(a)) list.push_back(*s);
    else list.push_back(nullptr);
  }
  // A string_view need not end in a zero byte, which the C functions rely on, hence the copies.
  const std::string cls(class_name), m(method);
  // With the replace handler, bytes that are not valid UTF-8 become the replacement character. The
  // default handler would throw a JSON exception here, which callers expecting HostError would not
  // catch.
  const std::string text = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (std::string why = take_js_text(cpweb_host_call(cls.c_str(), m.c_str(), text.c_str())); !why.empty())
    throw engine::HostError(why);
}

int32_t PageHost::query_int(std::string_view method) {
  // The value is returned only when the page gives no reason for failure; it starts at 0 so that
  // it is defined even if the page writes nothing.
  int32_t value = 0;
  const std::string m(method);
  if (std::string why = take_js_text(cpweb_host_query(m.c_str(), &value)); !why.empty()) throw engine::HostError(why);
  return value;
}

// Failures end here as a log line, so cache() and show() give their caller no sign of them.
void PageInterstitial::request(const char* method) {
  if (std::string why = take_js_text(cpweb_host_sdk("interstitial", method)); !why.empty())
    log_.write(std::string("interstitial ") + method + " failed: " + why, engine::Severity::warning);
}

void PageInterstitial::cache() { request("cache"); }

void PageInterstitial::show() { request("show"); }

}  // namespace platform
