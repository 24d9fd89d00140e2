// The text export: lines in the table's row shape, each text once per run, number-like texts
// skipped, the byte-order mark at the start of a file only, writes only when switched on, and
// file errors that name the path and leave no half-written line.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/object.h"
#include "i18n/FileManager.h"
#include "i18n_fixture.h"
#include "platform/icu/icu_characters.h"

namespace i18n::testing {
namespace {

namespace fs = std::filesystem;

const std::string kBom = "\xEF\xBB\xBF";

// The row expected for one text, with the text inserted unescaped. line_of("Start") gives
// {"1.0","","Start"}, followed by a newline, 20 bytes in all.
std::string line_of(const std::string& text) { return "{\"1.0\",\"\",\"" + text + "\"},\n"; }

class Export : public I18nTest {
 protected:
  // The process id keeps test processes running side by side out of each other's folder. The
  // constructor still clears it first, as an id can be reused after a run that did not clean up.
  fs::path dir = fs::temp_directory_path() / ("cp_export_" + std::to_string(::getpid()));
  // Built from dir, so it must stay declared after it.
  fs::path file = dir / "languageconfig.txt";
  LanguageManager* manager = nullptr;

  Export() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Export() override { fs::remove_all(dir); }

  // Creates the managers on first use and afterwards only changes the settings. A test that
  // replaces the world must set manager to null first, or this would write through a pointer into
  // the old world. Each call also points export_file back at the default file.
  void writing_on(bool on = true) {
    if (!manager) manager = &managers(false);
    manager->printTextArrr = on;
    manager->export_file = file.string();
  }
  engine::SceneObject& tree(std::initializer_list<const char*> texts) {
    auto& root = world().create("Root");
    for (const char* t : texts) text_object(&root, "T", t);
    return root;
  }
  // Binary mode, so the mark and the newlines are compared byte for byte. A file that does not
  // exist reads as an empty string.
  std::string contents() const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(Export, EachDistinctTextOnceWithTheMarkOnlyAtTheStartOfTheFile) {
  writing_on();
  auto& root = tree({"Start", "12", "Start", ""});
  root.child(1)->set_active(false);  // inactive objects count too
  FileManager::partText(root);
  EXPECT_EQ(contents(), kBom + line_of("Start"));
  FileManager::partText(root);
  EXPECT_EQ(contents(), kBom + line_of("Start"));
  // The file already has content, so no second mark is written, and Start is skipped although it
  // comes from another tree.
  FileManager::partText(tree({"Continue", "Start"}));
  EXPECT_EQ(contents(), kBom + line_of("Start") + line_of("Continue"));
}

TEST_F(Export, TextsAreWrittenUnescapedParentsFirst) {
  writing_on();
  auto& root = text_object(nullptr, "Root", "Say \"hi\"");
  text_object(&text_object(&root, "A", "a\\b"), "A1", "two\nlines");
  text_object(&root, "B", "1,000");
  text_object(&root, "C", "1e5");
  FileManager::partText(root);
  // The order is depth first: Root, A, A1 below A, then B and C. The last two look like numbers
  // but are not number-like by the rule tested below, so they are exported.
  EXPECT_EQ(contents(),
            kBom + line_of("Say \"hi\"") + line_of("a\\b") + line_of("two\nlines") + line_of("1,000") + line_of("1e5"));
}

TEST(FileManagerNumbers, NumberLikeTexts) {
  struct Case {
    const char* text;
    bool numeric;
  };
  // Number-like means an optional sign, digits, at most one dot, more digits and at most one final
  // newline. Every part may be missing, so an empty text and a lone sign pass. Decimal digits of
  // any script count, but superscripts, Roman numerals and Chinese numerals do not. Malformed
  // UTF-8 is not numeric, even \xc0\xb1, an overlong form of the digit 1.
  const Case cases[] = {
      {"", true},          {"12", true},       {"-3.5", true},     {"+", true},         {"-", true},
      {".", true},         {"12.", true},      {".5", true},       {"12\n", true},      {"\n", true},
      {"١٢٣", true},       {"１２", true},     {"𝟙𝟚", true},       {"+٣.٤", true},      {"1,000", false},
      {"1e5", false},      {" 12", false},     {"12 ", false},     {"1.2.3", false},    {"12\n\n", false},
      {"\n12", false},     {"+-1", false},     {"²", false},       {"一二", false},     {"Ⅻ", false},
      {"\xff", false},     {"1\xc3", false},   {"\xc0\xb1", false},   {"12\r\n", false},  {"--", false},       {"Start", false},
  };
  const platform::IcuCharacters characters;
  for (const Case& c : cases) EXPECT_EQ(FileManager::IsNumeric(c.text, characters), c.numeric) << "'" << c.text << "'";
}

TEST_F(Export, WithWritingOffTextsAreRecordedAndNotBroughtBackLater) {
  FileManager::partText(tree({"Start"}));  // no language manager at all
  writing_on(false);
  FileManager::partText(tree({"Continue"}));
  EXPECT_FALSE(fs::exists(file));
  writing_on(true);
  // Start and Continue were recorded while nothing was written, so only Levels reaches the file.
  // The file is new at this point and therefore still begins with the mark.
  FileManager::partText(tree({"Start", "Continue", "Levels"}));
  EXPECT_EQ(contents(), kBom + line_of("Levels"));
  EXPECT_EQ(FileManager::addht.get(world()).size(), 3u);
  EXPECT_EQ(FileManager::addht.get(world()).at("Start"), "");
}

TEST_F(Export, DeletingTheFileKeepsWhatWasHandled) {
  writing_on();
  FileManager::partText(tree({"Start"}));
  // addRootText deletes the export file whatever object it is given. The record of handled texts
  // stays, so Start is not written again below, while the recreated file gets a new mark.
  FileManager::addRootText(world().create("Any"));
  EXPECT_FALSE(fs::exists(file));
  FileManager::addRootText(world().create("Any"));  // nothing to delete: fine
  FileManager::partText(tree({"Start", "Levels"}));
  EXPECT_EQ(contents(), kBom + line_of("Levels"));
}

TEST_F(Export, ANewRunExportsAgain) {
  writing_on();
  FileManager::partText(tree({"Start"}));
  world_.reset();
  manager = nullptr;
  // The file outlives the world. Left in place, it would still hold the first run's line and the
  // comparison below would see both.
  fs::remove(file);
  writing_on();
  FileManager::partText(tree({"Start"}));
  EXPECT_EQ(contents(), kBom + line_of("Start"));
}

TEST_F(Export, AMissingFolderIsAnErrorNamingThePath) {
  writing_on();
  manager->export_file = (dir / "missing" / "languageconfig.txt").string();
  try {
    FileManager::partText(tree({"Start"}));
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(manager->export_file), std::string::npos) << e.what();
  }
  // Not written, so not taken as handled: once the folder exists the text is exported.
  fs::create_directories(dir / "missing");
  // A new tree with the same text. Had the failed attempt recorded Start, this call would skip it
  // and write no file.
  FileManager::partText(tree({"Start"}));
  std::ifstream in(manager->export_file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kBom + line_of("Start"));
}

TEST_F(Export, AWriteThatDoesNotLandWholeIsUndone) {
  writing_on();
  FileManager::partText(tree({"Start"}));
  const std::string before = contents();
  // Let the file grow by a few bytes only: the next line is cut short by the system.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit limit = old_limit;
  // The file holds 23 bytes, 3 for the mark and 20 for the row, so the limit is 28 and only 5 of
  // the 200 bytes below can land. Only the soft limit is lowered, so it can be raised again
  // without privileges.
  limit.rlim_cur = rlim_t(before.size() + 5);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  bool threw = false;
  try {
    FileManager::WriteFile(file.string(), std::string(200, 'x'));
  } catch (const std::runtime_error& e) {
    threw = std::string(e.what()).find(file.string()) != std::string::npos;
  }
  // Restored before the expectations, because the limit applies to every file the process writes.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(threw);
  // The few bytes that did fit must be cut off again, leaving the earlier row intact.
  EXPECT_EQ(contents(), before);
}

}  // namespace
}  // namespace i18n::testing
