#pragma once
// The real program (build/.../app/cubepaint) run through the shell from a test, in a folder of
// its own that goes with the test.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace apptest {

struct Program {
  std::filesystem::path binary = std::filesystem::path(CUBEPAINT_BINARY_DIR) / "app" / "cubepaint";
  std::filesystem::path dir;

  explicit Program(const std::string& tag)
      : dir(std::filesystem::temp_directory_path() / ("cp_run_" + tag + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~Program() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  bool built() const { return std::filesystem::exists(binary); }

  // Runs `before` (shell words, e.g. "ulimit -f 2;") and then cubepaint with `args`; stdout goes
  // to dir/out, stderr to dir/err. Returns the exit status, -1 when it did not exit.
  int run(const std::string& args, const std::string& before = "") const {
    std::string cmd = before + " exec " + binary.string() + " " + args + " > " + (dir / "out").string() + " 2> " +
                      (dir / "err").string();
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string out() const { return read(dir / "out"); }
  std::string err() const { return read(dir / "err"); }
};

}  // namespace apptest
