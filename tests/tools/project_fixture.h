#pragma once
// Copies of the Android project fixtures in a private temporary folder, and file helpers.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/AndroidMainfestScript.h"
#include "tools/buildconfig_command.h"

namespace toolstest {

namespace fs = std::filesystem;

inline std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_bytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

inline const fs::path kFixtures = fs::path(CUBEPAINT_SOURCE_DIR) / "tests/fixtures/buildconfig";

// A project folder of its own, removed at the end; starts as a copy of a fixture variant
// ("lf", "crlf") or empty.
struct Project {
  fs::path dir;
  explicit Project(const std::string& variant = "") {
    static int serial = 0;
    dir = fs::temp_directory_path() / ("cp_buildconfig_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (!variant.empty()) fs::copy(kFixtures / variant, dir, fs::copy_options::recursive);
  }
  ~Project() { fs::remove_all(dir); }
  fs::path manifest() const { return dir / tools::AndroidMainfestScript::kManifest; }
  fs::path settings() const { return dir / tools::AndroidMainfestScript::kSettings; }
  // Every file under the folder, for "nothing else was written" checks.
  size_t file_count() const {
    size_t n = 0;
    for (auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file()) ++n;
    return n;
  }
};

// What a run of the command in this process printed and returned.
struct Result {
  int status = -1;
  std::string out, err;
};

inline Result run_command(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
  std::ostringstream out, err;
  Result r;
  r.status = tools::run_buildconfig(
      args,
      [&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
      },
      out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace toolstest
