// The translation table's rows, as written for the game. Kept exactly: capitals, apostrophes,
// spaces, the two U+2026 of "冰淇淋……", row 29 with its columns the other way round ("BG" as the
// Chinese text, "加载" as the English one), and the repeated rows.
#include "i18n/LanguageConfig.h"

namespace i18n {

namespace {
// Column 0 of the table's rows shares this one view, so the tag is changed in one place.
// LanguageManager::getLanguageText compares column 1 or 2 and never this one, so the tag has no
// effect on a translation. FileManager's kPrefix spells the same tag out in the rows it exports;
// change both together if exported lines are to match the rows here. A row pasted from an export
// may keep its quoted "1.0", since both forms give an equal view.
constexpr std::string_view v = "1.0";
}  // namespace

// This is the member's one definition. Because it is const, entries could come only from this
// initialiser, and it stays empty for the whole run.
const std::vector<std::string> LanguageConfig::arlarr{};

// Cells must match scene texts byte for byte; an edited source cell leaves its text untranslated.
// The first match wins: from English, "Pistol" gives "手枪" (row 17), not "皮斯特尔" (row 39); from
// Chinese, "帽子" gives "Work Hat" (row 135), not "Hat" (row 149). Inserting or sorting rows can
// therefore change translations. Change kRows with the row count: too many rows don't compile, and
// too few are padded with empty cells. Fill in both languages, because a match returns the other
// cell even when it is empty. The second outer brace opens the array inside std::array.
const std::array<std::array<std::string_view, LanguageConfig::kColumns>, LanguageConfig::kRows>
    LanguageConfig::languageArray = {{
        {v, "树叶伪装", "Leaf camouflage"},           // 0
        {v, "玩家", "Player"},
        {v, "会员", "VIP"},
        {v, "军人", "Soldier Man"},
        {v, "女战士", "Soldier Woman"},
        {v, "基层士兵", "Basic Soldier"},             // 5
        {v, "时尚女孩", "Top Girl"},
        {v, "简单", "Easy Room"},
        {v, "简单", "Easy Room 2"},
        {v, "中等", "Medium Room"},
        {v, "困难", "Hard Room"},                     // 10
        {v, "超级困难", "Super Hard Room"},
        {v, "疯狂的", "Insane"},
        {v, "城市", "City"},
        {v, "战场", "War"},
        {v, "100金币", "100 Gold Coins"},             // 15
        {v, "2倍", "2x"},
        {v, "手枪", "Pistol"},
        {v, "富兰克林", "Franklin"},
        {v, "KillzerP", "KillzerP"},
        {v, "战列Z2", "bATTLEz2"},                    // 20
        {v, "kimuRa0", "kimuRa0"},
        {v, "马塔努布", "matanub"},
        {v, "基穆拉0", "PinX"},
        {v, "德塞拉萨", "dserasAe"},
        {v, "暂停", "PAUSE"},                         // 25
        {v, "灵敏", "Sensibility"},
        {v, "击败", "KILLED"},
        {v, "升级", "LEVEL UP"},
        {v, "BG", "加载"},
        {v, "黄金枪手", "Golden Revolver"},           // 30
        {v, "迷你左轮手枪", "Mini Revolver"},
        {v, "奶牛迷你左轮手枪", "Cow Mini Revolver"},
        {v, "军用手枪", "Army Pistol"},
        {v, "手枪皮", "Pistol Skin"},
        {v, "粉色左轮手枪", "Pink Revolver"},         // 35
        {v, "机械手枪", "Mech Pistol"},
        {v, "警用手枪", "Police Pistol"},
        {v, "转轮手枪", "Revolver"},
        {v, "皮斯特尔", "Pistol"},
        {v, "彩色左轮手枪", "Color Revolver"},        // 40
        {v, "军用迷你左轮手枪", "Army Mini Revolver"},
        {v, "战士", "War Man"},
        {v, "基层士兵", "Basic Soldier"},
        {v, "女战士", "Soldier Woman"},
        {v, "伤害", "Busines Man"},                   // 45
        {v, "运动员", "Athletic Man"},
        {v, "树叶伪装", "Leaf camouflage"},
        {v, "摩托女孩", "Moto Girl"},
        {v, "顶尖女孩", "Top Girl"},
        {v, "女运动员", "Athletic Woman"},            // 50
        {v, "休闲布", "Casual Cloth"},
        {v, "军人", "Soldier Man"},
        {v, "女战士", "War Woman"},
        {v, "摇滚乐", "Rock'in Roll"},
        {v, "休闲布", "Casual Cloth"},                // 55
        {v, "摩托男孩", "Moto Boy"},
        {v, "步枪", "Rifle"},
        {v, "史诗狙击手", "Epic Sniper"},
        {v, "史诗寒冰狙击手", "Epic Ice Sniper"},
        {v, "彩虹狙击手", "Rainbolt Sniper"},         // 60
        {v, "黄金重型步枪", "Golden Heavy Rifle"},
        {v, "野牛步枪", "Cow Rifle"},
        {v, "警用自动步枪", "Police Automatic Rifle"},
        {v, "重型步枪", "Heavy Rifle"},
        {v, "精英彩虹狙击手", "Rare Rainbow Niper"},  // 65
        {v, "精英机械狙击手", "Mech Rare Sniper"},
        {v, "彩虹猎枪", "Rainbolt Shotgun"},
        {v, "狙击手", "Sniper"},
        {v, "短步枪", "Short Rifle"},
        {v, "机械自动步枪", "Mech Automatic Rifle"},  // 70
        {v, "机械猎枪", "Mech Shotgun"},
        {v, "超级机械狙击手", "Mech Super Sniper"},
        {v, "精英狙击手", "Rare Sniper"},
        {v, "军用步枪", "Army Rifle"},
        {v, "自动步枪", "Automatic Rifle"},           // 75
        {v, "超级彩虹狙击手", "Rainbow Super Sniper"},
        {v, "黄金猎枪", "Golden Shotgun"},
        {v, "彩色重型步枪", "Color Heavy Rifle"},
        {v, "必杀狙击手", "One Hit Sniper"},
        {v, "彩虹步枪", "RainBolt Rifle"},            // 80
        {v, "超级狙击手", "Super Sniper"},
        {v, "超级警察狙击手", "Super Police Sniper"},
        {v, "圣约翰狙击手", "Saint John Sniper"},
        {v, "强力步枪", "Strong Rifle"},
        {v, "圣约翰步枪", "Saint John Rifle"},        // 85
        {v, "彩虹", "RainBolt"},
        {v, "猎枪", "Shotgun"},
        {v, "彩虹猎枪", "Rainbow Shottgun"},
        {v, "强力机械步枪", "Mech Strong Rifle"},
        {v, "蝙蝠", "Bat"},                           // 90
        {v, "平底锅", "Pan"},
        {v, "剑", "Sword"},
        {v, "斧头", "Axe"},
        {v, "我的选择", "Mine Pick"},
        {v, "莫伊卡诺", "Moicano"},                   // 95
        {v, "风格", "Style"},
        {v, "黑色力量", "Black Power"},
        {v, "中性", "Unisex"},
        {v, "橙色头发", "Orange Hair"},
        {v, "粉色的网", "Pink Mesh"},                 // 100
        {v, "边缘", "Fringe"},
        {v, "蓝色头发", "Blue Hair"},
        {v, "忍者", "Ninja"},
        {v, "女士经典", "Womam Classic"},
        {v, "女人-长", "Woman Long"},                 // 105
        {v, "男士经典", "Man Classic"},
        {v, "托佩特", "Topete"},
        {v, "无", "None"},
        {v, "焊工头盔", "Welder helmet"},
        {v, "黑色巴拉克拉法帽", "Black Balaclava"},   // 110
        {v, "防毒面具", "Gas Mask"},
        {v, "巴拉克拉法帽", "Balaclava"},
        {v, "山羊胡子", "Goatee"},
        {v, "黑-长", "Long Black"},
        {v, "完整的", "Complete"},                    // 115
        {v, "小山羊胡子", "Little Goatee"},
        {v, "无", "None"},
        {v, "头骨巴拉克拉法帽", "Skull Balaclava"},
        {v, "马拉帽", "Mala Hat"},
        {v, "露营帽", "Camp Hat"},                    // 120
        {v, "支持者帽子", "Supporter Hat"},
        {v, "警察帽", "Police Hat"},
        {v, "飞行员头盔", "Pilot Helmet"},
        {v, "战斗头盔", "Arm Helmet"},
        {v, "乌贼", "Squid"},                         // 125
        {v, "精灵帽子", "Elf Hat"},
        {v, "布", "Cloth"},
        {v, "牛仔帽", "Cowboy Hat"},
        {v, "绿帽", "Green Hat"},
        {v, "生日", "Birthday"},                      // 130
        {v, "冰淇淋\u2026\u2026", "Ice Cream..."},
        {v, "平底锅", "Pan"},
        {v, "角斗士头盔", "Gladiator's Helmet"},
        {v, "沙滩帽", "Beach Hat"},
        {v, "帽子", "Work Hat"},                      // 135
        {v, "圆锥体", "Cone"},
        {v, "电话头盔", "Helmet with Phone"},
        {v, "粉红兔子", "Pink Bunny"},
        {v, "无", "None"},
        {v, "忍者头盔", "Ninja Helmet"},              // 140
        {v, "独角兽", "Unicorn"},
        {v, "幸运帽子", "Lucky Hat"},
        {v, "冰激凌", "Ice Cream"},
        {v, "橄榄球头盔", "Rugby Helmet"},
        {v, "海盗", "Pirate"},                        // 145
        {v, "国王的皇冠", "King's Crown"},
        {v, "飞行员手机", "Pilot Phone"},
        {v, "黄金头盔", "Golden Helmet"},
        {v, "帽子", "Hat"},
        {v, "魔术师", "Magician"},                    // 150
        {v, "小鲨鱼", "BABY SHARK"},
        {v, "无", "None"},
        {v, "海盗", "Pirate"},
        {v, "太阳眼镜", "Sun Glasses"},
    }};

}  // namespace i18n
