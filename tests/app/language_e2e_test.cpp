// The real program: the translation pass's log line in each region, and the --export-texts
// command writing the game's texts (its default file, a fresh file each run, a clear failure).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

using apptest::Program;

// Whether the log mirror holds a line (after its time column) that is exactly `line`.
bool logged(const fs::path& log, const std::string& line) {
  std::ifstream in(log);
  for (std::string l; std::getline(in, l);)
    if (auto tab = l.find('\t'); tab != std::string::npos && l.substr(tab + 1) == line) return true;
  return false;
}

TEST(LanguageEndToEnd, TheTranslationPassLogsTheLanguageAndTheSource) {
  Program p("pass");
  if (!p.built()) GTEST_SKIP() << "cubepaint not built";
  for (auto [region, line, other] : {std::tuple{"CN", "1+2", "2+2"}, std::tuple{"EN", "2+2", "1+2"}}) {
    fs::path log = p.dir / (std::string(region) + ".log");
    ASSERT_EQ(p.run(std::string("--headless --simulate 0.2 --region ") + region + " --log " + log.string() +
                    " --data-dir " + (p.dir / region).string()),
              0)
        << p.err();
    EXPECT_TRUE(logged(log, line)) << region;
    EXPECT_FALSE(logged(log, other)) << region;
  }
}

TEST(LanguageEndToEnd, ExportTextsWritesTheInterfaceTextsAnewEachRun) {
  Program p("export");
  if (!p.built()) GTEST_SKIP() << "cubepaint not built";
  const fs::path data = p.dir / "data";
  const fs::path file = data / "languageconfig.txt";  // the default: the data folder
  ASSERT_EQ(p.run("--export-texts --data-dir " + data.string()), 0) << p.err();
  EXPECT_EQ(p.out(), file.string() + "\n");
  const std::string first = Program::read(file);
  ASSERT_EQ(first.rfind("\xEF\xBB\xBF{\"1.0\",\"\",\"", 0), 0u) << first.substr(0, 40);
  for (const char* text : {"Pick a picture and paint it by numbers", "Game centre", "PAUSE", "Well done!",
                           "Loading...", "关卡 1"})
    EXPECT_NE(first.find(std::string("{\"1.0\",\"\",\"") + text + "\"},\n"), std::string::npos) << text;
  EXPECT_EQ(first.find("{\"1.0\",\"\",\"\"},"), std::string::npos);   // empty texts are number-like
  EXPECT_EQ(first.find("{\"1.0\",\"\",\"1\"},"), std::string::npos);  // so are numbers
  EXPECT_EQ(first.find("\xEF\xBB\xBF", 3), std::string::npos);
  size_t game_centre = 0;
  for (size_t at = first.find("\"Game centre\""); at != std::string::npos; at = first.find("\"Game centre\"", at + 1))
    ++game_centre;
  EXPECT_EQ(game_centre, 1u);  // on the entry and the dialog, written once

  const fs::path named = p.dir / "texts.txt";
  ASSERT_EQ(p.run("--export-texts " + named.string() + " --data-dir " + data.string()), 0) << p.err();
  EXPECT_EQ(p.out(), named.string() + "\n");
  EXPECT_EQ(Program::read(named), first);
  ASSERT_EQ(p.run("--export-texts " + named.string() + " --data-dir " + data.string()), 0) << p.err();
  EXPECT_EQ(Program::read(named), first);  // written anew, not appended to
}

TEST(LanguageEndToEnd, ExportTextsToAMissingFolderFailsNamingThePath) {
  Program p("export_fail");
  if (!p.built()) GTEST_SKIP() << "cubepaint not built";
  const fs::path file = p.dir / "no such folder" / "languageconfig.txt";
  EXPECT_EQ(p.run("--export-texts '" + file.string() + "' --data-dir " + (p.dir / "data").string()), 1);
  EXPECT_NE(p.err().find(file.string()), std::string::npos) << p.err();
  EXPECT_EQ(p.out(), "");
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
