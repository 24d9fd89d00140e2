#pragma once
// A small HTTP server on 127.0.0.1 (port chosen by the system) for download tests: answers each
// connection on a thread of its own from a table of paths, so an answer held back keeps no other
// waiting. Answers may be set at any time, also while requests are being answered.
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// Holds answers back until opened; every answer waiting on it goes out then.
class Gate {
 public:
  void open();
  void wait();
  // Requests that reached this gate so far.
  int waiting() const { return arrived_; }
  void arrive() { ++arrived_; }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
  std::atomic<int> arrived_{0};
};

class LoopbackServer {
 public:
  struct Answer {
    int status = 200;             // 0: `body` alone, no HTTP head (a server of another protocol)
    std::string body;
    std::string extra_headers;
    size_t stream_bytes = 0;      // instead of `body`: this many bytes without a length, then close
    std::shared_ptr<Gate> hold;   // the answer waits until this opens (the server's end opens it)
  };

  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string url(const std::string& path) const;
  // What a request for `path` gets from now on (unknown paths get 404).
  void set_answer(const std::string& path, Answer answer);

 private:
  void serve();
  void answer(int connection);

  int fd_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  // Written by the test's thread, read by the connections' threads.
  std::mutex answers_mutex_;
  std::map<std::string, Answer> answers_;
};

}  // namespace testing_support
