// Downloads against a loopback HTTP server run by the test itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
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

// Runs the downloader against real sockets and files: the fixture writes a small PNG, serves it
// and a set of bad replies from a loopback server, and fetches them. Work goes on in the
// background and callbacks run only inside poll(), so tests alternate short sleeps with polls, up
// to a fixed number of rounds. Replies tied to a Gate are held until it is opened; its waiting
// count tells a test that a request has reached the server before the next step. Tests of limits,
// lanes and shutdown build their own downloader and log.
std::string png_bytes(int w, int h, const fs::path& dir) {
  std::vector<uint8_t> px(size_t(w) * h * 4, 0);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = 255, px[i + 3] = 255;  // red
  std::string path = (dir / "pic.png").string(), error;
  EXPECT_TRUE(platform::write_png(path, w, h, px, error)) << error;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The PNG is left in dir_ as pic.png, so the same picture can be fetched by URL and by plain path.
class CurlDownloads : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's directory,
    // which TearDown deletes whole.
    dir_ = fs::temp_directory_path() / ("cubepaint_dl_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    png_ = png_bytes(7, 5, dir_);
    server_.set_answer("/pic.png", {200, png_, "", 0, nullptr});
    server_.set_answer("/text", {200, "<html>not a picture</html>", "", 0, nullptr});
    // The 9 MiB come from the size field with an empty body here, and as a real body in the next
    // reply; both are over the 8 MiB limit.
    server_.set_answer("/huge", {200, "", "", size_t(9) * 1024 * 1024, nullptr});
    server_.set_answer("/big-declared", {200, std::string(size_t(9) * 1024 * 1024, 'y'), "", 0, nullptr});
    server_.set_answer("/to-ftp", {302, "", "Location: ftp://127.0.0.1/pic.png\r\n", 0, nullptr});
    server_.set_answer("/to-pic", {302, "", "Location: /pic.png\r\n", 0, nullptr});
    server_.set_answer("/ssh", {0, "SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n", "", 0, nullptr});
    // The length is given because the bytes contain zeros: without it the string would end after
    // four.
    server_.set_answer("/garbage", {0, std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11), "", 0, nullptr});
    server_.set_answer("/slow.png", {200, png_, "", 0, slow_});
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
    // An empty optional becomes a failed result, so callers go on to fail their own checks instead
    // of reading nothing.
    return out->value_or(engine::DownloadResult{nullptr, "no answer"});
  }

  // A URL of its own answered like "/slow.png" (held back) or "/pic.png"; before any request.
  std::string slow_url(const std::string& tag) {
    // All slow URLs share one gate, so a single open() lets every held reply go.
    server_.set_answer("/slow-" + tag + ".png", {200, png_, "", 0, slow_});
    return server_.url("/slow-" + tag + ".png");
  }
  std::string pic_url(const std::string& tag) {
    server_.set_answer("/pic-" + tag + ".png", {200, png_, "", 0, nullptr});
    return server_.url("/pic-" + tag + ".png");
  }

  fs::path dir_;
  std::string png_;
  std::shared_ptr<Gate> slow_ = std::make_shared<Gate>();  // holds "/slow.png" back until opened
  LoopbackServer server_;
  engine::Log log_;
  // Declared last and so destroyed first, while the log it writes to and the server still exist.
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
      {server_.url("/to-ftp"), "refused: redirected to a scheme other than http or https"},
      {server_.url("/ssh"), "the reply is not HTTP"},
      {server_.url("/garbage"), "the reply is not HTTP"},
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
  // A real PNG stretched to 9 MiB, so that its size is the only reason to turn it down.
  std::ofstream(dir_ / "huge.png") << png_;
  fs::resize_file(dir_ / "huge.png", size_t(9) * 1024 * 1024);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = get(c.url);
    EXPECT_FALSE(r.ok());
    // The reason may be part of a longer error, but the log must repeat that error in full.
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_TRUE(log_.contains("download '" + c.url + "' failed: " + r.error));
  }
}

TEST_F(CurlDownloads, ASlowUrlHoldsUpNoOther) {
  auto slow_result = std::make_shared<std::optional<engine::DownloadResult>>();
  auto& slow = *slow_result;
  downloader_.fetch(server_.url("/slow.png"), [slow_result](engine::DownloadResult r) { *slow_result = std::move(r); });
  // The fast fetch must start only once the slow one is held at the server; otherwise it might
  // simply have been first.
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
  size_t max_decoded_bytes() const override { return 64; }
};

TEST_F(CurlDownloads, AnErrorThrownWhileDecodingEndsThatFetchOnlyAndTheWorkerGoesOn) {
  engine::Log log;
  platform::CurlDownloader downloader(log, std::make_shared<ThrowingDecoder>());
  std::vector<engine::DownloadResult> results;
  // A file path and a URL, so the throw is met on both routes; the second result shows that work
  // went on after the first error.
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

// Results of fetches, by URL, as poll() hands them out.
struct Results {
  std::map<std::string, engine::DownloadResult> by_url;
  // The callback keeps a pointer to this object, which must therefore stay in place until the last
  // poll(). Fetches given the same name overwrite one another's result.
  std::function<void(engine::DownloadResult)> into(const std::string& url) {
    return [this, url](engine::DownloadResult r) { by_url[url] = std::move(r); };
  }
  bool has(const std::string& url) const { return by_url.count(url) > 0; }
};

// Polls until `done` holds (bounded: a broken downloader fails the test instead of hanging it).
bool poll_until(platform::CurlDownloader& d, const std::function<bool()>& done) {
  // The condition is tested before sleeping, so one that holds already returns at once without a
  // poll, and again at the end for what the last poll brought.
  for (int i = 0; i < 1000 && !done(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    d.poll();
  }
  return done();
}

TEST_F(CurlDownloads, AFileWaitsBehindNoUrlHoweverManyHang) {
  engine::Log log;
  platform::CurlDownloader d(log, std::make_shared<platform::PictureCodec>(), {.max_parallel = 2});
  // Destroyed before the downloader while fetches may still be open, which relies on the
  // destructor dropping callbacks without calling them.
  Results got;
  // Two of the six take both transfer places and four stay queued, so the file fetched next has
  // all of them ahead of it.
  for (int i = 0; i < 6; ++i) d.fetch(slow_url(std::to_string(i)), got.into("slow"));
  for (int i = 0; i < 1000 && slow_->waiting() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const std::string file = (dir_ / "pic.png").string();
  d.fetch(file, got.into(file));
  ASSERT_TRUE(poll_until(d, [&] { return got.has(file); }));
  EXPECT_TRUE(got.by_url[file].ok()) << got.by_url[file].error;
  EXPECT_FALSE(got.has("slow"));
  slow_->open();
}

TEST_F(CurlDownloads, AFullQueueDropsItsOldestFetchWithALogLine) {
  engine::Log log;
  platform::CurlDownloader d(log, std::make_shared<platform::PictureCodec>(), {.max_parallel = 1, .max_queued = 2});
  Results got;
  const std::string running = slow_url("running");
  d.fetch(running, got.into(running));
  // The first fetch must have left the queue, or it would be the oldest one waiting and be dropped
  // itself.
  for (int i = 0; i < 1000 && slow_->waiting() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::vector<std::string> queued;
  // With two places in the queue, fetches 0 and 1 fill it, 2 pushes out 0 and 3 pushes out 1,
  // which leaves 2 and 3.
  for (int i = 0; i < 4; ++i) {
    queued.push_back(pic_url(std::to_string(i)));
    d.fetch(queued.back(), got.into(queued.back()));
  }
  // Dropped fetches report back through poll() too, as failed results.
  d.poll();
  for (int i : {0, 1}) {
    ASSERT_TRUE(got.has(queued[i])) << i;
    EXPECT_FALSE(got.by_url[queued[i]].ok());
    EXPECT_TRUE(log.contains("download '" + queued[i] + "' dropped: 2 fetches were waiting already; the oldest goes"));
  }
  EXPECT_FALSE(got.has(running));
  slow_->open();
  ASSERT_TRUE(poll_until(d, [&] { return got.by_url.size() == 5; }));
  for (const std::string& url : {running, queued[2], queued[3]}) EXPECT_TRUE(got.by_url[url].ok()) << url;
}

// A lane holds one picture: a newer fetch for it drops the one waiting and stops the one running,
// and only the newest is fetched and handed out.
TEST_F(CurlDownloads, ANewerFetchInTheSameLaneSupersedesTheWaitingAndTheRunningOnes) {
  engine::Log log;
  platform::CurlDownloader d(log, std::make_shared<platform::PictureCodec>(), {.max_parallel = 1});
  Results got;
  const std::string running = slow_url("a"), waiting = slow_url("b");
  const std::string newest = pic_url("newest"), other = pic_url("other-lane");
  d.fetch_in_lane(running, "card", got.into(running));
  // This wait puts the first URL in the only transfer place, so that the next one has to queue.
  for (int i = 0; i < 1000 && slow_->waiting() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  d.fetch_in_lane(waiting, "card", got.into(waiting));
  d.fetch_in_lane(other, "logo", got.into(other));
  d.fetch_in_lane(newest, "card", got.into(newest));
  // The running one stops without its server having answered.
  ASSERT_TRUE(poll_until(d, [&] { return got.by_url.size() == 4; }));
  // Both superseded URLs sit behind the gate, so a count of one shows that the queued one was
  // never requested.
  EXPECT_EQ(slow_->waiting(), 1);
  for (const std::string& url : {running, waiting}) {
    EXPECT_FALSE(got.by_url[url].ok()) << url;
    EXPECT_TRUE(log.contains("download '" + url + "' dropped: superseded by a newer fetch of its lane")) << url;
  }
  EXPECT_TRUE(got.by_url[newest].ok()) << got.by_url[newest].error;
  EXPECT_TRUE(got.by_url[other].ok()) << got.by_url[other].error;
}

// A decoder that makes pictures of 1 MiB without reading anything, and counts its decodes.
struct MebibyteDecoder : engine::PictureDecoder {
  // Atomic, as decodes happen off the test's own thread while the test reads the count.
  std::atomic<int> decodes{0};
  engine::PictureResult decode(std::span<const uint8_t>, const std::string&) override { return picture(); }
  engine::PictureResult decode_file(const std::string&) override { return picture(); }
  size_t max_decoded_bytes() const override { return size_t(1) << 20; }
  engine::PictureResult picture() {
    ++decodes;
    // 512 x 512 pixels of 4 bytes are exactly 1 MiB, the same figure that max_decoded_bytes()
    // gives.
    return {std::make_shared<engine::Texture>("mib", 512, 512, std::vector<uint8_t>(size_t(1) << 20, 0xff)), ""};
  }
};

TEST_F(CurlDownloads, DecodedPicturesNotYetHandedOutStayWithinTheirBound) {
  engine::Log log;
  auto decoder = std::make_shared<MebibyteDecoder>();
  platform::CurlDownloader d(log, decoder, {.max_decoded_bytes = size_t(3) << 20});
  Results got;
  std::vector<std::string> urls;
  for (int i = 0; i < 8; ++i) {
    // Odd entries are URLs; even ones are the same file with 0 to 3 slashes added, which keeps the
    // eight keys of by_url distinct. The decoder never opens the path, so the slashes make no
    // difference to it.
    urls.push_back(i % 2 ? pic_url(std::to_string(i)) : (dir_ / "pic.png").string() + std::string(i / 2, '/'));
    d.fetch(urls.back(), got.into(urls.back()));
  }
  // Without a poll nothing is handed out: decoding stops at the bound.
  d.finish_in_flight();
  // The bound of 3 MiB has room for three pictures of 1 MiB; the other five fetches wait until
  // poll() hands some out.
  EXPECT_EQ(decoder->decodes, 3);
  EXPECT_EQ(d.decoded_bytes(), size_t(3) << 20);
  size_t most = 0;
  ASSERT_TRUE(poll_until(d, [&] {
    // Sampled before each poll, when finished pictures have had time to pile up.
    most = std::max(most, d.decoded_bytes());
    return got.by_url.size() == urls.size();
  }));
  EXPECT_LE(most, size_t(3) << 20);
  EXPECT_EQ(d.decoded_bytes(), 0u);
  for (auto& [url, r] : got.by_url) EXPECT_TRUE(r.ok()) << url << ": " << r.error;
}

// What simulated runs rely on: once it returns, every fetch started has its result ready.
TEST_F(CurlDownloads, FinishInFlightReturnsOnceEveryFetchStartedHasItsResult) {
  engine::Log log;
  platform::CurlDownloader d(log, std::make_shared<platform::PictureCodec>());
  Results got;
  const std::vector<std::string> urls = {server_.url("/slow.png"), server_.url("/missing"),
                                         (dir_ / "pic.png").string(), "ftp://127.0.0.1/x.png"};
  for (const std::string& url : urls) d.fetch(url, got.into(url));
  // finish_in_flight() blocks this thread, so the gate has to be opened from another, or the slow
  // fetch would get no reply.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    slow_->open();
  });
  d.finish_in_flight();
  d.poll();
  opener.join();
  EXPECT_EQ(got.by_url.size(), urls.size());
  EXPECT_TRUE(got.by_url[urls[0]].ok());
  EXPECT_EQ(d.pending(), 0u);
  d.finish_in_flight();  // nothing in flight: returns at once
}

// The gate is never opened, so no reply ever comes: the destructor has to break off both transfers
// itself rather than wait for them.
TEST(CurlDownloadsShutdown, DestroyingWithTransfersInFlightJoinsAndDropsTheCallbacks) {
  // A server that takes the requests and answers only once the downloader is gone.
  LoopbackServer server;
  auto never = std::make_shared<Gate>();
  server.set_answer("/slow", {200, "", "", 0, never});
  std::string url = server.url("/slow");
  bool called = false;
  {
    engine::Log log;
    platform::CurlDownloader d(log, std::make_shared<platform::PictureCodec>());
    d.fetch(url, [&](engine::DownloadResult) { called = true; });
    d.fetch(url, [&](engine::DownloadResult) { called = true; });
    // Without this wait the downloader might be destroyed before any transfer had begun, and the
    // test would show nothing.
    for (int i = 0; i < 1000 && never->waiting() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(never->waiting(), 2) << "both requests reached the server";
    EXPECT_EQ(d.pending(), 2u);
  }
  EXPECT_FALSE(called);
}

}  // namespace
