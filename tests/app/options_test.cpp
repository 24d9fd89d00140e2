// The command line: values checked at parse time, each refusal naming the option and showing
// the value safely; --help answered whatever else is there.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/options.h"

namespace {

// Feeds argument lists, without a program name, to the option parser and looks at the three parts
// of its result: the error text, the option values and the list of options given. An empty error
// means the line was accepted, so tests check it before they read values. The last test leaves the
// parser alone and searches the README and the usage text.
app::ParseResult parse(std::vector<std::string> args) { return app::parse_options(args); }

TEST(Options, BadValuesAreRefusedWithAMessageNamingThem) {
  // Each text need only occur somewhere in the error, so some rows give just a part. The frame
  // limit applies to simulate divided by dt: 10 s at 1e-300 s is about 1e301 frames, refused
  // whichever option comes first.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--simulate", "inf"}, "bad value for --simulate: 'inf'"},
      {{"--simulate", "nan"}, "bad value for --simulate: 'nan'"},
      {{"--simulate", "-1"}, "bad value for --simulate: '-1'"},
      {{"--simulate", "1e30"}, "--simulate 1e+30 s in steps of --dt 0.0166667 s is more than 1000000000 frames"},
      {{"--simulate", "10", "--dt", "1e-300"}, "is more than 1000000000 frames"},
      {{"--dt", "1e-300", "--simulate", "10"}, "is more than 1000000000 frames"},
      {{"--dt", "inf"}, "bad value for --dt: 'inf'"},
      {{"--date", "2026-02-31"}, "bad value for --date: '2026-02-31'"},
      {{"--date", "2025-02-29"}, "bad value for --date"},
      {{"--date", "2026-04-31"}, "bad value for --date"},
      {{"--scene", "\x01\xff""game\x1b[2J"}, "bad value for --scene: '\\x01\\xffgame\\x1b[2J'"},
      {{"--\xc3"}, "unknown option '--\\xc3' (see --help)"},
      {{"--frames"}, "--frames needs a value"},
  };
  for (const auto& [args, why] : cases) {
    auto r = parse(args);
    EXPECT_EQ(r.error.find(why) == std::string::npos, false) << args[0] << " -> " << r.error;
  }
}

TEST(Options, GoodValuesAreTaken) {
  auto r = parse({"--simulate", "30", "--dt", "0.02", "--date", "2024-02-29", "--scene", "demo"});
  ASSERT_EQ(r.error, "");
  EXPECT_DOUBLE_EQ(*r.options.simulate, 30);
  EXPECT_DOUBLE_EQ(r.options.dt, 0.02);
  EXPECT_EQ(r.options.date, "2024-02-29");
  // A century year is a leap year only when 400 divides it, as it does 2000.
  EXPECT_EQ(parse({"--date", "2000-02-29"}).error, "");
  EXPECT_EQ(parse({"--date", "2026-12-31"}).error, "");
  // UTF-8 stays readable in messages.
  EXPECT_NE(parse({"--scene", "关卡"}).error.find("'关卡'"), std::string::npos);
}

TEST(Options, TheOptionsNamedAreListedWithoutTheirValues) {
  // --log takes the next word as its value even though it looks like an option, so --frames is not
  // listed. The first --export-texts takes none, because --size after it is still read as an
  // option; the second takes x. Repeats stay, in order.
  auto r = parse({"--headless", "--log", "--frames", "--export-texts", "--size", "800x600", "--export-texts", "x"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.given, (std::vector<std::string>{"--headless", "--log", "--export-texts", "--size", "--export-texts"}));
  // Once help is asked for, the list holds only the help option, even after a valid --frames 3.
  EXPECT_EQ(parse({"--frames", "3", "-h"}).given, std::vector<std::string>{"-h"});
}

TEST(Options, HelpWinsOverAnyError) {
  // The error comes before the help option in three rows and after it in one, so neither may end
  // the parse with an error.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--size", "nope", "--help"}, {"--bogus", "-h"}, {"--help", "--frames"}, {"--simulate", "inf", "--help"}}) {
    auto r = parse(args);
    EXPECT_EQ(r.error, "") << args[0];
    EXPECT_TRUE(r.options.help) << args[0];
  }
}

// Every environment variable the program reads for itself is named where a user looks.
TEST(Options, TheEnvironmentVariablesAreDocumentedInTheHelpAndTheReadme) {
  std::ifstream in(std::string(CUBEPAINT_SOURCE_DIR) + "/README.md");
  const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A README that can't be opened reads as empty text, so this tells that apart from a missing
  // name.
  ASSERT_FALSE(readme.empty());
  for (const char* name : {"CUBEPAINT_ASSETS", "XDG_DATA_HOME"}) {
    EXPECT_NE(readme.find(name), std::string::npos) << name;
  }
  EXPECT_NE(app::usage().find("CUBEPAINT_ASSETS"), std::string::npos);
}

}  // namespace
