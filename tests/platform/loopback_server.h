#pragma once
// A small HTTP server on 127.0.0.1 (port chosen by the system) for download tests: answers each
// connection on a thread of its own from a table of paths, so an answer held back keeps no other
// waiting. Set `answers` before the first request.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
  void open() {
    {
      std::lock_guard lock(m_);
      open_ = true;
    }
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return open_; });
  }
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
    int status = 200;
    std::string body;
    std::string extra_headers;
    size_t stream_bytes = 0;      // instead of `body`: this many bytes without a length, then close
    std::shared_ptr<Gate> hold;   // the answer waits until this opens
  };

  LoopbackServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 16);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    for (auto& [path, answer] : answers)
      if (answer.hold) answer.hold->open();
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    acceptor_.join();
    std::lock_guard lock(mutex_);
    for (std::thread& t : connections_) t.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::map<std::string, Answer> answers;

 private:
  void serve() {
    for (;;) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, c] { answer(c); });
    }
  }
  void answer(int c) {
    std::string request;
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, size_t(n));
    }
    std::string path = request.size() > 4 ? request.substr(4, request.find(' ', 4) - 4) : "";
    auto it = answers.find(path);
    Answer a = it != answers.end() ? it->second : Answer{404, "no such page", "", 0, nullptr};
    if (a.hold) {
      a.hold->arrive();
      a.hold->wait();
    }
    std::string head = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nConnection: close\r\n" + a.extra_headers;
    if (a.stream_bytes == 0) head += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
    head += "\r\n";
    send_all(c, head);
    if (a.stream_bytes > 0) {
      std::string chunk(64 * 1024, 'x');
      for (size_t sent = 0; sent < a.stream_bytes && send_all(c, chunk); sent += chunk.size()) {
      }
    } else {
      send_all(c, a.body);
    }
    close(c);
  }
  static bool send_all(int c, const std::string& s) {
    for (size_t off = 0; off < s.size();) {
      ssize_t n = send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return false;
      off += size_t(n);
    }
    return true;
  }
  int fd_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

}  // namespace testing_support
