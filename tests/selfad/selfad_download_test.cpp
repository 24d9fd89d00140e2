// The panel's pictures fetched through the real downloader from a loopback server: what arrives
// is shown, every failure keeps the old picture with one log line, and slow URLs hold up nothing.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "engine/ui.h"
#include "platform/curl/curl_downloader.h"
#include "platform/picture/picture_codec.h"
#include "tests/support/loopback_http.h"
#include "tests/selfad/selfad_fixture.h"

namespace selfad::testing {
namespace {

using testing_support::Gate;
using testing_support::LoopbackServer;

// Reads the whole file in binary mode. A path that can't be opened gives an empty string and no
// error, so a run from the wrong working folder shows up later as pictures that never arrive.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SelfAdDownloads : public SelfAdTest {
 protected:
  SelfAdDownloads() {
    const std::string logo = file_bytes("assets/streaming/selfad/sky_garden_logo.png");
    server_.set_answer("/logo.png", {200, logo, "", 0, nullptr});
    server_.set_answer("/slow.png", {200, logo, "", 0, slow_});
    server_.set_answer("/text.png", {200, "<html>not a picture</html>", "", 0, nullptr});
    server_.set_answer("/big.png", {200, std::string(100 * 1024, 'y'), "", 0, nullptr});
    resources->streaming = "assets/streaming";
    world().set_services({.downloader = std::make_shared<platform::CurlDownloader>(
                              world().log(), std::make_shared<platform::PictureCodec>(),
                              platform::DownloaderConfig{.max_bytes = 64 * 1024})});
  }
  ~SelfAdDownloads() override {
    slow_->open();
    world_.reset();  // the downloader joins its transfers before the server goes
  }

  // Steps frames until `done` holds (bounded, so a broken download fails the test, not hangs it).
  bool frames_until(const std::function<bool()>& done) {
    // Each round sleeps a real millisecond to let the transfer threads work, so 2000 rounds last
    // at least two seconds while the world moves on 40.
    for (int i = 0; i < 2000 && !done(); ++i) {
      world().step(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more, so a condition met by the very last step still counts.
    return done();
  }
  platform::CurlDownloader& downloader() { return static_cast<platform::CurlDownloader&>(world().downloader()); }
  // The panel past its request, with an old picture and logo in place.
  Native_Selfad& ready_panel() {
    // The manager has to exist before any answer, since answer() posts to the object named
    // "ADManager".
    add_manager();
    auto& p = add_panel({.btnbgname = "selfad_button_teal"});
    frames(1);
    // Set after the first frame. From here on a sprite pointer that differs from old_ means a
    // download has landed.
    p.bg->sprite = old_;
    p.logo->sprite = old_;
    return p;
  }

  std::shared_ptr<Gate> slow_ = std::make_shared<Gate>();
  LoopbackServer server_;
  std::shared_ptr<engine::Sprite> old_ =
      std::make_shared<engine::Sprite>(engine::Sprite{"old", engine::Texture::solid("old", 1, 1, {}), {}});
};

TEST_F(SelfAdDownloads, PicturesFromTheServerAndTheButtonBackgroundFromTheStreamingAssets) {
  auto& p = ready_panel();
  answer("clickBnText,Go;logo," + server_.url("/logo.png") + ";img," + server_.url("/logo.png") + ";icon,");
  ASSERT_TRUE(frames_until([&] { return p.logo->sprite != old_ && p.bg->sprite != old_; }));
  // Both pictures come from the same logo file, so the width is checked on one and the height on
  // the other.
  EXPECT_EQ(p.bg->sprite->texture->width(), 272);
  EXPECT_EQ(p.logo->sprite->texture->height(), 36);
  auto* face = p.clickBtn->get<engine::Image>();
  ASSERT_TRUE(frames_until([&] { return face->sprite != nullptr; }));
  EXPECT_EQ(face->sprite->name, "selfad_button_teal");
}

TEST_F(SelfAdDownloads, AFailedPictureKeepsTheOldOneWithOneLineNamingUrlAndReason) {
  struct Case {
    std::string url;
    std::string reason;
  } cases[] = {
      {server_.url("/missing.png"), "HTTP status 404"},
      {server_.url("/text.png"), "not a picture"},
      {server_.url("/big.png"), "larger than"},
      {"ftp://127.0.0.1/logo.png", "refused"},
      {"assets/streaming/absent.png", "no such file"},
  };
  auto& p = ready_panel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Taken before the answer, so only this case's log lines are counted.
    const size_t from = log().lines().size();
    answer("clickBnText,Go;logo,;img," + c.url + ";icon,");
    ASSERT_TRUE(frames_until([&] { return downloader().pending() == 0; }));
    // Two more frames, so that a picture applied late would still be caught below.
    frames(2);
    EXPECT_EQ(p.bg->sprite, old_);
    auto lines = lines_since(from);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) {
                              return l.find(c.url) != std::string::npos && l.find(c.reason) != std::string::npos;
                            }),
              1);
  }
}

TEST_F(SelfAdDownloads, ASlowPictureHoldsUpNeitherTheOtherPictureNorAnotherPanel) {
  auto& p = ready_panel();
  auto& q = add_panel({.name = "Other"});
  answer("clickBnText,Go;logo," + server_.url("/slow.png") + ";img," + server_.url("/logo.png") + ";icon,");
  // Handed straight to the second panel, not through the manager. This panel has no old picture,
  // so its sprite starts out null.
  q.on_descriptor("clickBnText,Go;logo,;img," + server_.url("/logo.png") + ";icon,");
  ASSERT_TRUE(frames_until([&] { return p.bg->sprite != old_ && q.bg->sprite != nullptr; }));
  EXPECT_EQ(p.logo->sprite, old_);
  // Proves that the logo request reached the server and is held there, and that the old logo isn't
  // just the result of a failed download.
  EXPECT_EQ(slow_->waiting(), 1);
  slow_->open();
  EXPECT_TRUE(frames_until([&] { return p.logo->sprite != old_; }));
}

TEST_F(SelfAdDownloads, APanelDeactivatedWhileItsDownloadRunsIsNotTouched) {
  auto& p = ready_panel();
  answer("clickBnText,Go;logo,;img," + server_.url("/slow.png") + ";icon,");
  // The request must be at the server before the panel goes inactive, or the test wouldn't cover a
  // running download.
  ASSERT_TRUE(frames_until([&] { return slow_->waiting() == 1; }));
  p.object().set_active(false);
  p.object().set_active(true);  // back at once: the download was still cut off
  slow_->open();
  ASSERT_TRUE(frames_until([&] { return downloader().pending() == 0; }));
  frames(2);
  EXPECT_EQ(p.bg->sprite, old_);
}

// A slow picture of an older ad arrives after the newer ad's: the newer one stays.
TEST_F(SelfAdDownloads, TheNewerAdsPictureStaysWhenTheOlderOnesArrivesLater) {
  auto& p = ready_panel();
  answer("clickBnText,Older;logo,;img," + server_.url("/slow.png") + ";icon,");
  ASSERT_TRUE(frames_until([&] { return slow_->waiting() == 1; }));
  answer("clickBnText,Newer;logo,;img," + server_.url("/logo.png") + ";icon,");
  ASSERT_TRUE(frames_until([&] { return p.bg->sprite != old_; }));
  const auto newer = p.bg->sprite;
  slow_->open();
  ASSERT_TRUE(frames_until([&] { return downloader().pending() == 0; }));
  frames(2);
  EXPECT_EQ(p.bg->sprite, newer);
  EXPECT_EQ(p.adtext->text, "Newer");
}

// Many ads naming a server that never answers: the pictures of another card, which are files,
// still come at once.
TEST_F(SelfAdDownloads, AdsNamingASilentServerHoldUpNoPictureFromAFile) {
  auto& p = ready_panel();
  auto& q = add_panel({.name = "Pause"});
  frames(1);
  for (int i = 0; i < 20; ++i) p.on_descriptor("clickBnText,Go;logo," + server_.url("/slow.png") + ";img," + server_.url("/slow.png") + ";icon,");
  ASSERT_TRUE(frames_until([&] { return slow_->waiting() >= 1; }));
  q.on_descriptor("clickBnText,Go;logo,;img,assets/streaming/selfad/sky_garden_logo.png;icon,");
  ASSERT_TRUE(frames_until([&] { return q.bg->sprite != nullptr; }));
  EXPECT_EQ(q.bg->sprite->name, "sky_garden_logo");
  EXPECT_EQ(p.bg->sprite, old_);
}

// A URL from the host shows in the log lines (the panel's and the downloader's) in printable
// form and cut short: no terminal control, no NUL to cut a line, no line of 70,000 bytes.
TEST_F(SelfAdDownloads, TheHostsUrlsReachTheLogPrintableAndCut) {
  auto& p = ready_panel();
  // (No ";" or ",": they would end the descriptor's field.)
  const std::string url = server_.url("/\x1b]0 pwned\x07\x1b[2J") + std::string(70000, 'a') + std::string("\0.png", 5);
  const size_t from = log().lines().size();
  answer("clickBnText,Go;logo," + url + ";img," + url + ";icon,");
  ASSERT_TRUE(frames_until([&] { return downloader().pending() == 0; }));
  frames(2);
  EXPECT_EQ(p.bg->sprite, old_);
  const auto lines = lines_since(from);
  size_t naming = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line.substr(0, 120));
    EXPECT_LT(line.size(), 600u);
    for (char c : line) ASSERT_GE(static_cast<unsigned char>(c), 0x20);
    if (line.find("\\x1b]0 pwned\\x07\\x1b[2Jaaa") != std::string::npos) ++naming;
  }
  EXPECT_EQ(naming, 4u) << "logo and picture: the panel's line and the downloader's failure";
}

}  // namespace
}  // namespace selfad::testing
