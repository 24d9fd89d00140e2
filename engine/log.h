#pragma once
// The engine log: one line per call, kept in memory (for tests and the scenario runner) and
// optionally echoed to stderr and mirrored to a file as "T<TAB>line", T the real time since start.
// Each line has a severity; the echo can leave out the lower ones, the memory and the mirror keep
// every line.
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// info: diagnostics; notice: the few lines a person at the terminal wants (start-up); warning:
// bad input or a missing resource the program goes on without; error: a failure of our own code.
enum class Severity { info, notice, warning, error };

class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void write(std::string line, Severity severity = Severity::info);
  // Lines kept in memory, oldest first (the newest kept_lines()).
  const std::deque<std::string>& lines() const { return lines_; }
  // How many of the newest lines memory keeps: 200,000 unless set (a program that mirrors its
  // log to a file keeps few, so a long run's memory stays flat).
  void set_kept_lines(size_t n) { kept_ = n; }
  size_t kept_lines() const { return kept_; }
  // Number of kept lines equal to `line`.
  size_t count(std::string_view line) const;
  // Some kept line contains `part`.
  bool contains(std::string_view part) const;
  void clear() { lines_.clear(); }

  void set_echo(bool to_stderr) { echo_ = to_stderr; }
  // Sends the echo to `sink` instead of stderr (a browser's console, say); empty: stderr again.
  void set_echo_sink(std::function<void(Severity, const std::string&)> sink) { sink_ = std::move(sink); }
  // Lines below `least` are not echoed (default info: every line).
  void set_echo_threshold(Severity least) { echo_least_ = least; }
  // Mirrors every later line to `path` (truncated first). False, a log line and errno set when
  // it can't.
  bool mirror_to_file(const std::string& path);
  // A line could not be written to the mirror file (a full disk, say): the mirror was closed and
  // one warning line says so; the lines from then on are only in memory.
  bool mirror_failed() const { return mirror_failed_; }
  // Clock for the mirror's time column; the world sets it to its real time.
  void set_clock(std::function<double()> clock) { clock_ = std::move(clock); }

 private:
  std::deque<std::string> lines_;
  size_t kept_ = 200'000;
  bool echo_ = false;
  std::function<void(Severity, const std::string&)> sink_;
  Severity echo_least_ = Severity::info;
  std::FILE* mirror_ = nullptr;
  std::string mirror_path_;
  bool mirror_failed_ = false;
  std::function<double()> clock_;
};

}  // namespace engine
