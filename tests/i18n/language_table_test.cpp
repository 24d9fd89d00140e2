// The language table against a second, separately made transcription of its rows
// (tests/fixtures/i18n/language_rows.tsv), its shape, and the lookups its telling rows decide.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "i18n/LanguageConfig.h"
#include "i18n_fixture.h"

namespace i18n::testing {
namespace {

// One parsed line of the fixture. The row number is kept so that the test can check it against the
// line's position.
struct FixtureRow {
  int row = -1;
  std::string chinese, english;
};

// The path is relative, so the tests have to run from the folder that contains tests. If the file
// cannot be opened the result is empty, and the caller's size check reports it.
std::vector<FixtureRow> fixture_rows() {
  std::ifstream in("tests/fixtures/i18n/language_rows.tsv", std::ios::binary);
  std::vector<FixtureRow> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    auto a = line.find('\t'), b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) {
      // This function returns a value, so the fatal GoogleTest macros cannot be used in it. The
      // failure is recorded and reading goes on, which reports all malformed lines in one run.
      ADD_FAILURE() << "fixture line without two tabs: " << line;
      continue;
    }
    // Splits at the first two tabs into row number, Chinese text and English text, as in 17, 手枪,
    // Pistol. Anything after the second tab belongs to the English text, and a number that does
    // not parse makes stoi throw.
    rows.push_back({std::stoi(line.substr(0, a)), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  return rows;
}

TEST(LanguageTable, EveryCellMatchesTheSecondTranscription) {
  auto rows = fixture_rows();
  // Has to be fatal, since the loop below uses the fixture's index on the table as well.
  ASSERT_EQ(rows.size(), LanguageConfig::kRows) << "fixture rows";
  for (size_t i = 0; i < rows.size(); ++i) {
    // Stops at the first missing or misplaced line, which would otherwise make each later row look
    // wrong.
    ASSERT_EQ(rows[i].row, int(i));
    const auto& cells = LanguageConfig::languageArray[i];
    EXPECT_EQ(cells[0], "1.0") << "row " << i;
    EXPECT_EQ(cells[1], rows[i].chinese) << "Chinese text of row " << i;
    EXPECT_EQ(cells[2], rows[i].english) << "English text of row " << i;
  }
}

TEST(LanguageTable, ShapeAndParticularCells) {
  EXPECT_EQ(LanguageConfig::languageArray.size(), 155u);
  EXPECT_EQ(LanguageConfig::languageArray[0].size(), 3u);
  EXPECT_EQ(LanguageConfig::arlarr.size(), 0u);
  for (const auto& row : LanguageConfig::languageArray)
    for (std::string_view cell : row) EXPECT_FALSE(cell.empty());
  const auto& t = LanguageConfig::languageArray;
  EXPECT_EQ(t[131][1], "冰淇淋\xE2\x80\xA6\xE2\x80\xA6");  // two U+2026, not full stops
  EXPECT_EQ(t[131][2], "Ice Cream...");
  // In this row the Chinese column holds Latin letters and the English column holds Chinese ones.
  // The lookups below depend on that, so the two cells must not be swapped to look tidy.
  EXPECT_EQ(t[29][1], "BG");
  EXPECT_EQ(t[29][2], "加载");
  EXPECT_EQ(t[54][2], "Rock'in Roll");
  EXPECT_EQ(t[133][2], "Gladiator's Helmet");
  EXPECT_EQ(t[146][2], "King's Crown");
  // The same English text appears in several rows, so as a key it can lead to one of them at most:
  // the first.
  for (int r : {108, 117, 139, 152}) EXPECT_EQ(t[size_t(r)][2], "None") << r;
}

// One lookup: the region picks the language of the result, the scene's language picks the column
// searched, and expected equals text where no translation should happen.
struct Lookup {
  bool domestic;
  bool scene_in_chinese;  // key column 1 instead of 2
  const char* text;
  const char* expected;
};
void PrintTo(const Lookup& c, std::ostream* os) {
  *os << (c.domestic ? "domestic" : "overseas") << (c.scene_in_chinese ? ", Chinese scene" : ", English scene")
      << ", '" << c.text << "'";
}

class LanguageLookup : public I18nTest, public ::testing::WithParamInterface<Lookup> {};

TEST_P(LanguageLookup, FirstMatchingRowExactly) {
  const Lookup& c = GetParam();
  managers(c.domestic, c.scene_in_chinese);
  EXPECT_EQ(LanguageManager::getLanguageText(c.text), c.expected);
}

// A match must be exact, so "pistol", "Pistol " and six full stops in place of two ellipses come
// back unchanged. Row 29 shows how the column matters: with English keys "加载" gives "BG", but "BG"
// is no key there and stays; with Chinese keys "BG" gives "加载".
INSTANTIATE_TEST_SUITE_P(
    TellingRows, LanguageLookup,
    ::testing::Values(
        // English key, Chinese result.
        Lookup{true, false, "Pistol", "手枪"},  // row 17, never row 39
        Lookup{true, false, "Top Girl", "时尚女孩"},
        Lookup{true, false, "PAUSE", "暂停"},
        Lookup{true, false, "加载", "BG"},
        Lookup{true, false, "BG", "BG"},
        Lookup{true, false, "PinX", "基穆拉0"},
        Lookup{true, false, "KillzerP", "KillzerP"},
        Lookup{true, false, "Ice Cream...", "冰淇淋……"},
        Lookup{true, false, "pistol", "pistol"},
        Lookup{true, false, "Pistol ", "Pistol "},
        Lookup{true, false, "", ""},
        // Chinese key, English result.
        Lookup{false, true, "简单", "Easy Room"},
        Lookup{false, true, "女战士", "Soldier Woman"},
        Lookup{false, true, "彩虹猎枪", "Rainbolt Shotgun"},
        Lookup{false, true, "帽子", "Work Hat"},
        Lookup{false, true, "BG", "加载"},
        Lookup{false, true, "基穆拉0", "PinX"},
        Lookup{false, true, "冰淇淋……", "Ice Cream..."},
        Lookup{false, true, "冰淇淋......", "冰淇淋......"},
        Lookup{false, true, "kimuRa0", "kimuRa0"},
        // The current language is the key column's: texts come back unchanged.
        Lookup{false, false, "Pistol", "Pistol"},
        Lookup{true, true, "简单", "简单"}));

TEST_F(I18nTest, TranslatingATranslationChangesNothing) {
  // A second pass must leave the first one's results: no result text is a key of another row.
  for (bool chinese_scene : {false, true}) {
    // Each direction needs its own world, because the managers and the key column belong to it.
    world_.reset();
    // Region and scene language are set to opposites, since equal ones would return each text
    // unchanged and the check would prove nothing.
    managers(!chinese_scene, chinese_scene);
    const size_t key = chinese_scene ? 1 : 2;
    for (const auto& row : LanguageConfig::languageArray) {
      // Goes through every key of the searched column. "Pistol" becomes "手枪", and looking that up
      // among the English keys must give "手枪" again. A new row whose result is also another row's
      // key would break this.
      std::string once = LanguageManager::getLanguageText(std::string(row[key]));
      EXPECT_EQ(LanguageManager::getLanguageText(once), once) << row[key];
    }
  }
}

}  // namespace
}  // namespace i18n::testing
