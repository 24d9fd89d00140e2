#pragma once
// The host log: one JSON object per line for every call, query, message and SDK request that
// crosses between the game and its host, stamped with the world's real time.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <deque>
#include <vector>

#include "engine/services.h"
#include "engine/world.h"

namespace drive {

// `s` as a JSON string literal (quotes included); UTF-8 is kept, invalid bytes become U+FFFD.
std::string json_string(std::string_view s);

class HostLog {
 public:
  HostLog() = default;
  ~HostLog();
  HostLog(const HostLog&) = delete;
  HostLog& operator=(const HostLog&) = delete;

  // Mirrors every later entry to `path` (truncated first). False, with errno set, when it can't
  // be opened; the entries are still kept in memory. `log` hears, once, of a later entry the
  // file could not take.
  bool open(const std::string& path, engine::Log& log);
  // An entry could not be written to the file (a full disk, say): the file was closed, one
  // warning line said so, and the entries from then on are only in memory.
  bool failed() const { return failed_; }
  // Clock for the "t" field (seconds); the program gives it the world's real time.
  void set_clock(std::function<double()> clock) { clock_ = std::move(clock); }

  // {"kind":"sdk","sdk":S,"method":M,"args":[...]}: a request to a desktop SDK stand-in.
  void sdk(std::string_view sdk, std::string_view method, std::span<const engine::HostArg> args = {});
  // {"kind":"call","class":C,"method":M,"args":[...]}: a static call on a host class.
  void call(std::string_view class_name, std::string_view method, std::span<const engine::HostArg> args);
  // {"kind":"call","class":C,"method":M,"args":[...],"error":E}: a call that failed.
  void call_error(std::string_view class_name, std::string_view method, std::span<const engine::HostArg> args,
                  std::string_view error);
  // {"kind":"query","method":M,"result":N}: a query and its answer.
  void query(std::string_view method, int32_t result);
  // {"kind":"query","method":M,"error":E}: a query that failed.
  void query_error(std::string_view method, std::string_view error);
  // {"kind":"message","object":O,"method":M,"arg":A|null}: a message from the host to an object.
  void message(std::string_view object, std::string_view method, const engine::MethodArg& arg);

  // Entries so far, oldest first (the newest kept_entries() are kept).
  const std::deque<std::string>& lines() const { return lines_; }
  // How many of the newest entries memory keeps: 100,000 unless set.
  void set_kept_entries(size_t n) { kept_ = n; }

 private:
  void write(const std::string& body);
  std::function<double()> clock_;
  std::FILE* file_ = nullptr;
  std::string path_;
  engine::Log* log_ = nullptr;
  bool failed_ = false;
  std::deque<std::string> lines_;
  size_t kept_ = 100'000;
};

// The program's host log: mirrored to `path` when given (a warning in the log when it can't be),
// clocked by the world's real time, and fed every host message the world hands out.
std::shared_ptr<HostLog> make_host_log(const std::string& path, engine::World& world);

}  // namespace drive
