// cubepaint-buildconfig: see `cubepaint-buildconfig --help`.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "tools/buildconfig_command.h"

// Skips the program name. getenv gives null for an unset variable, which the command treats as not
// given.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tools::run_buildconfig(args, [](const char* name) { return std::getenv(name); }, std::cout, std::cerr);
}
