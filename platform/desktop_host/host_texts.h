#pragma once
// Every text the desktop host's overlays show, in English and in Chinese: a domestic ad SDK
// speaks Chinese. The advertised games' names stay as brands. A "{}" stands for a number.
#include <string>
#include <utility>
#include <string_view>

namespace platform {

struct HostText {
  std::string_view english;
  std::string_view chinese;
};

namespace host_text {
// banner
inline constexpr HostText ad_tag{"Ad", "广告"};
inline constexpr HostText banner_pitch{"Tile Tide - a calm matching puzzle. Free to play!",
                                       "Tile Tide - 轻松的配对解谜，免费畅玩！"};
inline constexpr HostText get{"Get", "获取"};
inline constexpr HostText made_up_game{"Tile Tide is a made-up game: nothing to install",
                                       "Tile Tide 是虚构的游戏，无需安装"};
// interstitial card
inline constexpr HostText card_title{"Tile Tide", "Tile Tide"};
inline constexpr HostText card_pitch{"A calm matching puzzle for rainy afternoons.", "雨天午后的轻松配对解谜。"};
inline constexpr HostText closes_in{"Closes in {}", "{} 秒后关闭"};
// videos
inline constexpr HostText reward_video_title{"Sky Garden - watch to the end for your reward",
                                             "Sky Garden - 看完视频即可领取奖励"};
inline constexpr HostText video_title{"Sky Garden - video ad", "Sky Garden - 视频广告"};
inline constexpr HostText close_no_reward{"Close (no reward)", "关闭（无奖励）"};
inline constexpr HostText skip{"Skip", "跳过"};
inline constexpr HostText video_ends_in{"Video ends in {}", "视频剩余 {} 秒"};
// native card
inline constexpr HostText native_title{"Tile Tide", "Tile Tide"};
inline constexpr HostText native_tag{"Ad · free puzzle", "广告 · 免费益智"};
// self-ad click, pages
inline constexpr HostText opening_game{"Opening {} (desktop: nothing to install)", "正在打开{}（桌面版无需安装）"};
inline constexpr HostText advertised_game{"the advertised game", "推广的游戏"};
inline constexpr HostText game_centre{"Game centre", "游戏中心"};
inline constexpr HostText game_centre_body{"Welcome to the game centre.\nYour visit today has been recorded.",
                                           "欢迎来到游戏中心。\n今天的访问已记录。"};
inline constexpr HostText privacy{"Privacy policy", "隐私政策"};
inline constexpr HostText privacy_body{
    "cubepaint keeps your progress on this computer only.\nNo personal data is collected or sent.",
    "cubepaint 只在这台电脑上保存你的进度，\n不收集、也不发送任何个人信息。"};
inline constexpr HostText more_games{"More games", "更多游戏"};
inline constexpr HostText more_games_body{"Sky Garden  -  grow a floating island\nTile Tide  -  a calm matching puzzle",
                                          "Sky Garden  -  培育一座空中小岛\nTile Tide  -  轻松的配对解谜"};
inline constexpr HostText age_rating{"Age rating", "适龄提示"};
inline constexpr HostText age_rating_body{"Suitable for players aged {} and over.", "本游戏适合 {} 岁及以上的玩家。"};
inline constexpr HostText close{"Close", "关闭"};
// the interstitial-ad SDK's card (its countdown is closes_in)
inline constexpr HostText sdk_tag{"Advertisement", "广告"};
inline constexpr HostText sdk_title{"Sky Garden", "Sky Garden"};
inline constexpr HostText sdk_pitch{"Grow a floating island, one seed at a time.", "一粒种子，一座空中小岛。"};
inline constexpr HostText sdk_play{"Play free", "免费试玩"};
}  // namespace host_text

// The text in the host's language, with "{}" replaced by `number` when given.
std::string say(const HostText& text, bool chinese, std::string_view number = {});
// The parts before and after the "{}" of the text in the host's language.
std::pair<std::string, std::string> around_number(const HostText& text, bool chinese);

}  // namespace platform
