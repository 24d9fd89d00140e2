// Downloads against a loopback HTTP server run by the test itself.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

#include "engine/log.h"
#include "platform/curl/curl_downloader.h"
#include "platform/picture/picture_codec.h"

namespace {

namespace fs = std::filesystem;

// Answers one request per connection from a table of paths: status line, headers, body.
class LoopbackServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    std::string extra_headers;
    size_t stream_bytes = 0;  // instead of `body`: this many bytes without a length, then close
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
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::map<std::string, Answer> answers;  // set before the first request

 private:
  void serve() {
    while (!stop_) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string request;
      char buf[2048];
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, size_t(n));
      }
      std::string path = request.substr(4, request.find(' ', 4) - 4);
      auto it = answers.find(path);
      Answer a = it != answers.end() ? it->second : Answer{404, "no such page", "", 0};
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
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

std::string png_bytes(int w, int h, const fs::path& dir) {
  std::vector<uint8_t> px(size_t(w) * h * 4, 0);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = 255, px[i + 3] = 255;  // red
  std::string path = (dir / "pic.png").string(), error;
  EXPECT_TRUE(platform::write_png(path, w, h, px, error)) << error;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CurlDownloads : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cubepaint_dl_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    png_ = png_bytes(7, 5, dir_);
    server_.answers["/pic.png"] = {200, png_, "", 0};
    server_.answers["/text"] = {200, "<html>not a picture</html>", "", 0};
    server_.answers["/huge"] = {200, "", "", size_t(9) * 1024 * 1024};
    server_.answers["/big-declared"] = {200, std::string(size_t(9) * 1024 * 1024, 'y'), "", 0};
    server_.answers["/to-ftp"] = {302, "", "Location: ftp://127.0.0.1/pic.png\r\n", 0};
    server_.answers["/to-pic"] = {302, "", "Location: /pic.png\r\n", 0};
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Fetches and polls until the answer comes (bounded, so a broken downloader fails the test).
  engine::DownloadResult get(const std::string& url) {
    std::optional<engine::DownloadResult> out;
    downloader_.fetch(url, [&](engine::DownloadResult r) { out = std::move(r); });
    EXPECT_FALSE(out) << "results come from poll(), never from fetch()";
    for (int i = 0; i < 1000 && !out; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      downloader_.poll();
    }
    EXPECT_TRUE(out) << "no answer for " << url;
    return out.value_or(engine::DownloadResult{nullptr, "no answer"});
  }

  fs::path dir_;
  std::string png_;
  LoopbackServer server_;
  engine::Log log_;
  platform::CurlDownloader downloader_{log_, std::make_shared<platform::PictureCodec>()};
};

TEST_F(CurlDownloads, PictureArrivesAsATextureOfTheRightSizeAndColour) {
  for (const char* path : {"/pic.png", "/to-pic"}) {
    SCOPED_TRACE(path);
    auto r = get(server_.url(path));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.texture->width(), 7);
    EXPECT_EQ(r.texture->height(), 5);
    EXPECT_EQ(r.texture->pixel(3, 2), (engine::Color{1, 0, 0, 1}));
  }
}

TEST_F(CurlDownloads, FailuresEndAsFailedResultsWithTheUrlAndReasonLogged) {
  struct Case {
    std::string url;
    std::string reason;
  } cases[] = {
      {server_.url("/missing"), "HTTP status 404"},
      {server_.url("/text"), "not a picture"},
      {server_.url("/huge"), "larger than 8 MiB"},
      {server_.url("/big-declared"), "larger than 8 MiB"},
      {server_.url("/to-ftp"), "refused"},
      {"file:///etc/passwd", "refused"},
      {"ftp://127.0.0.1/pic.png", "refused"},
      {"gopher://127.0.0.1/", "refused"},
      {(dir_ / "absent.png").string(), "no such file"},
      {"/proc/self/mem", "unreadable file (Input/output error)"},  // a file whose read fails
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = get(c.url);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_TRUE(log_.contains("download '" + c.url + "' failed: " + r.error));
  }
}

TEST_F(CurlDownloads, PlainFilePathIsReadDirectly) {
  auto r = get((dir_ / "pic.png").string());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.texture->width(), 7);
}

// A decoder that breaks its promise never to throw.
struct ThrowingDecoder : engine::PictureDecoder {
  engine::PictureResult decode(std::span<const uint8_t>, const std::string&) override { throw std::runtime_error("boom"); }
  engine::PictureResult decode_file(const std::string&) override { throw std::runtime_error("boom"); }
};

TEST_F(CurlDownloads, AnErrorThrownWhileDecodingEndsThatFetchOnlyAndTheWorkerGoesOn) {
  engine::Log log;
  platform::CurlDownloader downloader(log, std::make_shared<ThrowingDecoder>());
  std::vector<engine::DownloadResult> results;
  for (const std::string& url : {(dir_ / "pic.png").string(), server_.url("/pic.png")})
    downloader.fetch(url, [&](engine::DownloadResult r) { results.push_back(std::move(r)); });
  for (int i = 0; i < 1000 && results.size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    downloader.poll();
  }
  ASSERT_EQ(results.size(), 2u);
  for (auto& r : results) {
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, "failed inside the downloader (boom)");
  }
}

TEST(CurlDownloadsShutdown, DestroyingWithTransfersInFlightJoinsAndDropsTheCallbacks) {
  // A server that accepts and never answers.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(fd, 4);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/slow";
  bool called = false;
  {
    engine::Log log;
    platform::CurlDownloader d(log, std::make_shared<platform::PictureCodec>());
    d.fetch(url, [&](engine::DownloadResult) { called = true; });
    d.fetch(url, [&](engine::DownloadResult) { called = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(d.pending(), 2u);
  }
  EXPECT_FALSE(called);
  close(fd);
}

}  // namespace
