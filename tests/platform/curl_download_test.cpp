// Downloads against a loopback HTTP server run by the test itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "engine/log.h"
#include "engine/services.h"
#include "platform/curl/curl_downloader.h"
#include "platform/picture/picture_codec.h"
#include "tests/support/loopback_http.h"

namespace {

namespace fs = std::filesystem;

using testing_support::Gate;
using testing_support::LoopbackServer;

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
    server_.answers["/pic.png"] = {200, png_, "", 0, nullptr};
    server_.answers["/text"] = {200, "<html>not a picture</html>", "", 0, nullptr};
    server_.answers["/huge"] = {200, "", "", size_t(9) * 1024 * 1024, nullptr};
    server_.answers["/big-declared"] = {200, std::string(size_t(9) * 1024 * 1024, 'y'), "", 0, nullptr};
    server_.answers["/to-ftp"] = {302, "", "Location: ftp://127.0.0.1/pic.png\r\n", 0, nullptr};
    server_.answers["/to-pic"] = {302, "", "Location: /pic.png\r\n", 0, nullptr};
    server_.answers["/slow.png"] = {200, png_, "", 0, slow_};
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Fetches and polls until the answer comes (bounded, so a broken downloader fails the test).
  engine::DownloadResult get(const std::string& url) {
    // Shared: an answer that comes after this gave up must still land somewhere.
    auto out = std::make_shared<std::optional<engine::DownloadResult>>();
    downloader_.fetch(url, [out](engine::DownloadResult r) { *out = std::move(r); });
    EXPECT_FALSE(*out) << "results come from poll(), never from fetch()";
    for (int i = 0; i < 1000 && !*out; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      downloader_.poll();
    }
    EXPECT_TRUE(*out) << "no answer for " << url;
    return out->value_or(engine::DownloadResult{nullptr, "no answer"});
  }

  fs::path dir_;
  std::string png_;
  std::shared_ptr<Gate> slow_ = std::make_shared<Gate>();  // holds "/slow.png" back until opened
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
      {(dir_ / "text.png").string(), "not a PNG or JPEG picture"},
      {(dir_ / "unreadable.png").string(), "unreadable file (Input/output error)"},
      {(dir_ / "huge.png").string(), "file larger than 8 MiB"},
  };
  std::ofstream(dir_ / "text.png") << "<html>not a picture</html>";
  fs::create_symlink("/proc/self/mem", dir_ / "unreadable.png");  // a size of 0, then EIO on reading
  std::ofstream(dir_ / "huge.png") << png_;
  fs::resize_file(dir_ / "huge.png", size_t(9) * 1024 * 1024);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = get(c.url);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_TRUE(log_.contains("download '" + c.url + "' failed: " + r.error));
  }
}

TEST_F(CurlDownloads, ASlowUrlHoldsUpNoOther) {
  auto slow_result = std::make_shared<std::optional<engine::DownloadResult>>();
  auto& slow = *slow_result;
  downloader_.fetch(server_.url("/slow.png"), [slow_result](engine::DownloadResult r) { *slow_result = std::move(r); });
  for (int i = 0; i < 1000 && slow_->waiting() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(slow_->waiting(), 1) << "the slow request never reached the server";
  auto fast = get(server_.url("/pic.png"));
  EXPECT_TRUE(fast.ok()) << fast.error;
  EXPECT_FALSE(slow);
  EXPECT_EQ(downloader_.pending(), 1u);
  slow_->open();
  for (int i = 0; i < 1000 && !slow; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    downloader_.poll();
  }
  ASSERT_TRUE(slow);
  EXPECT_TRUE(slow->ok()) << slow->error;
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
  // A server that takes the requests and answers only once the downloader is gone.
  LoopbackServer server;
  auto never = std::make_shared<Gate>();
  server.answers["/slow"].hold = never;
  std::string url = server.url("/slow");
  bool called = false;
  {
    engine::Log log;
    platform::CurlDownloader d(log, std::make_shared<platform::PictureCodec>());
    d.fetch(url, [&](engine::DownloadResult) { called = true; });
    d.fetch(url, [&](engine::DownloadResult) { called = true; });
    for (int i = 0; i < 1000 && never->waiting() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(never->waiting(), 2) << "both requests reached the server";
    EXPECT_EQ(d.pending(), 2u);
  }
  EXPECT_FALSE(called);
}

}  // namespace
