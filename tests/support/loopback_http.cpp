/*
 * Serves HTTP on the loopback address for tests: the constructor binds a socket and starts a
 * thread that accepts connections, and each connection is answered on its own thread from a table
 * keyed by path. A connection copies its answer out under the table's lock and waits at a gate
 * only after releasing it, so set_answer isn't held up. The destructor opens the gates in the
 * table before joining, because a thread still waiting at one would keep the join from returning.
 */
#include "tests/support/loopback_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

bool send_all(int c, const std::string& s) {
  for (size_t off = 0; off < s.size();) {
    // send may take fewer bytes than offered, so the loop goes on from what went out. MSG_NOSIGNAL
    // turns a client that hung up into an error return instead of a SIGPIPE.
    ssize_t n = send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
    if (n <= 0) return false;
    off += size_t(n);
  }
  return true;
}

}  // namespace

void Gate::open() {
  {
    std::lock_guard lock(m_);
    open_ = true;
  }
  cv_.notify_all();
}

void Gate::wait() {
  std::unique_lock lock(m_);
  cv_.wait(lock, [&] { return open_; });
}

LoopbackServer::LoopbackServer() {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one.
  a.sin_port = 0;
  bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(fd_, 16);
  socklen_t len = sizeof a;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  acceptor_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard lock(answers_mutex_);
    for (auto& [path, answer] : answers_)
      if (answer.hold) answer.hold->open();
  }
  shutdown(fd_, SHUT_RDWR);
  close(fd_);
  // Joined first, so that no connection is added to the list while it is walked.
  acceptor_.join();
  std::lock_guard lock(mutex_);
  for (std::thread& t : connections_) t.join();
}

void LoopbackServer::set_answer(const std::string& path, Answer answer) {
  std::lock_guard lock(answers_mutex_);
  answers_[path] = std::move(answer);
}

std::string LoopbackServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::serve() {
  for (;;) {
    int c = accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, c] { answer(c); });
  }
}

void LoopbackServer::answer(int c) {
  std::string request;
  char buf[2048];
  while (request.find("\r\n\r\n") == std::string::npos) {
    ssize_t n = recv(c, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, size_t(n));
  }
  // In "GET /a HTTP/1.1" the path starts at offset 4 and ends before the next space: "/a".
  std::string path = request.size() > 4 ? request.substr(4, request.find(' ', 4) - 4) : "";
  Answer a{404, "no such page", "", 0, nullptr};
  {
    std::lock_guard lock(answers_mutex_);
    if (auto it = answers_.find(path); it != answers_.end()) a = it->second;
  }
  if (a.hold) {
    a.hold->arrive();
    a.hold->wait();
  }
  if (a.status == 0) {
    send_all(c, a.body);
    close(c);
    return;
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

}  // namespace testing_support
