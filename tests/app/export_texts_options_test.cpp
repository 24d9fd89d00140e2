// --export-texts takes an optional file, and the default file follows the data folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/export_texts.h"
#include "app/options.h"

namespace {

// Parses small command lines and resolves the export path, covering the flag on its own, with a
// name, and before or after another option.
TEST(ExportTextsOptions, TheFileMayBeLeftOut) {
  struct Case {
    std::vector<std::string> args;
    // No value means the export was not requested; an empty string means it was, without a name. A
    // following word such as --data-dir must not be taken for the name.
    std::optional<std::string> file;
    std::string data_dir;
  };
  const Case cases[] = {
      {{}, std::nullopt, ""},
      {{"--export-texts"}, "", ""},
      {{"--export-texts", "out.txt"}, "out.txt", ""},
      {{"--export-texts", "--data-dir", "d"}, "", "d"},
      {{"--data-dir", "d", "--export-texts"}, "", "d"},
  };
  for (const Case& c : cases) {
    auto r = app::parse_options(c.args);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.export_texts, c.file);
    EXPECT_EQ(r.options.data_dir, c.data_dir);
  }
  EXPECT_NE(app::usage().find("--export-texts [FILE]"), std::string::npos);
}

TEST(ExportTextsOptions, TheDefaultFileIsInTheDataFolder) {
  app::Options o;
  o.export_texts = "";
  o.data_dir = "/data/cubepaint";
  EXPECT_EQ(app::export_texts_path(o), "/data/cubepaint/languageconfig.txt");
  // A given name is used as it stands and is not placed under data_dir.
  o.export_texts = "mine.txt";
  EXPECT_EQ(app::export_texts_path(o), "mine.txt");
}

}  // namespace
