/*
 * Turns the command line into options and hands them to the text export or the run, whose result
 * becomes the exit code; a rejected command line exits with 2, an exception caught here with 1.
 */
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/export_texts.h"
#include "app/options.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::parse_options(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "cubepaint: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(app::usage().c_str(), stdout);
    return 0;
  }
  try {
    if (parsed.options.export_texts) return app::export_texts(parsed.options);
    return app::run(parsed.options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cubepaint: stopped by an error: %s\n", e.what());
    return 1;
  }
}
