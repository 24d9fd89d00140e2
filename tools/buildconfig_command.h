#pragma once
// The cubepaint-buildconfig command: rewrites a project's Android manifest and project settings
// for one build (AndroidMainfestScript), or shows as a diff what it would change.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tools {

// Looks up an environment variable; null when unset.
using EnvLookup = std::function<const char*(const char*)>;

// Runs the command on `args` (without the program name); value lines go to `out`, warnings and
// errors to `err`. Returns the exit status: 0 done, 1 nothing found or a file not written,
// 2 bad command line.
int run_buildconfig(const std::vector<std::string>& args, const EnvLookup& env, std::ostream& out, std::ostream& err);
// The --help text.
std::string buildconfig_usage();

}  // namespace tools
