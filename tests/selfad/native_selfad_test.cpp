// The self-ad panel: its request (rectangles, ids, timing), the descriptor it shows, the other
// panels it hides, the click, and what it refuses to download.
#include <gmock/gmock.h>

#include "engine/services.h"
#include "engine/ui.h"
#include "tests/selfad/selfad_fixture.h"

namespace selfad::testing {
namespace {

using ::testing::ElementsAre;
using Text = std::optional<std::string>;

// Rectangles go out as x;y;width;height in screen pixels, the button's with its background name as
// a fifth field. The canvas is half the screen's size each way, so a picture at 10.25, 900 of size
// 520 x 30 becomes 20.5;1800;1040;60. Fractions are kept and whole numbers carry no decimals.
TEST_F(SelfAdTest, RequestSendsBothScreenRectanglesWithTheIds) {
  struct Case {
    const char* title;
    PanelDesc panel;
    std::string adstr, btnstr;
  } cases[] = {
      {"a 540 x 960 canvas on a 1080 x 1920 screen: sizes doubled", {}, "100;420;400;200", "0;0;187.5;50;btn"},
      {"no btnbgname: an empty fifth field", {.btnbgname = ""}, "100;420;400;200", "0;0;187.5;50;"},
      {"elsewhere", {.picture_at = {10.25f, 900}, .picture_size = {520, 30}, .button_at = {270, 480}},
       "20.5;1800;1040;60", "540;960;187.5;50;btn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case needs a new world, and canvas_ is cleared with it so that the next panel is not
    // built on a canvas of the old one. The host outlives the reset, so its calls are cleared too;
    // otherwise index 0 would still be the first case's request.
    world_.reset();
    canvas_ = nullptr;
    host->calls.clear();
    add_manager();
    // Taken after the manager is added, so that its own log lines stay out of the exact list
    // compared below.
    const size_t from = log().lines().size();
    add_panel(c.panel);
    frames(1);
    ASSERT_EQ(requests(), 1u);
    EXPECT_EQ(host->calls_to("showNativeImage_selfId")[0].args,
              (std::vector<engine::HostArg>{Text("p1"), Text(c.adstr), Text(c.btnstr), int32_t{3}}));
    EXPECT_THAT(lines_since(from), ElementsAre("540:960", "Native_Selfad=onenable", "1080,1920", c.adstr, c.btnstr,
                                               "==showNativeImageId=="));
  }
}

// The third argument is a null text, not an empty one, until btnstr has been set. With no button
// to measure, flushAd sends whatever btnstr holds, which is why the value written by hand reaches
// the host unchanged.
TEST_F(SelfAdTest, WithoutAClickButtonTheLastButtonTextGoesAndNoBackgroundLoads) {
  add_manager();
  auto& p = add_panel({.button = false});
  frames(1);
  ASSERT_EQ(requests(), 1u);
  EXPECT_EQ(host->calls_to("showNativeImage_selfId")[0].args[2], engine::HostArg(Text()));  // none at first
  EXPECT_TRUE(log().contains("btnstr=null"));
  EXPECT_TRUE(downloads->requested.empty());
  p.btnstr = "1;2;3;4;b";
  // Called directly, the request goes out at once, with no frame needed in between.
  p.flushAd();
  EXPECT_EQ(host->calls_to("showNativeImage_selfId")[1].args[2], engine::HostArg(Text("1;2;3;4;b")));
}

// The panel is enabled three times here but makes two requests: the second enabling finds the
// first request still on its timer and only logs that. The button background is fetched once per
// request, so btn.png appears twice, not three times.
TEST_F(SelfAdTest, EnablingHidesThePictureAndRequestsOnceAfterTheTimer) {
  add_manager();
  auto& p = add_panel();
  p.bg->object().set_active(true);
  p.object().set_active(false);
  p.object().set_active(true);  // enabled twice while the first request waits on the timer
  EXPECT_FALSE(shown(p));
  EXPECT_EQ(requests(), 0u);
  frames(1);
  EXPECT_EQ(requests(), 1u);
  EXPECT_TRUE(log().contains("Native_Selfad on 'SelfAd': a request is already waiting"));
  // Enabling again must not add a second entry for the same object to the shared allAd list.
  EXPECT_EQ(std::count_if(Native_Selfad::allAd.begin(), Native_Selfad::allAd.end(),
                          [&](auto& e) { return e.first.get() == &p.object(); }),
            1);
  frames(3);
  EXPECT_EQ(requests(), 1u);
  p.object().set_active(false);
  p.object().set_active(true);  // the first request has run: a new one
  frames(1);
  EXPECT_EQ(requests(), 2u);
  EXPECT_EQ(downloads->requested, (std::vector<std::string>{"/game/streaming/btn.png", "/game/streaming/btn.png"}));
}

// The manager is needed only for the call to the host: the rectangles are still worked out and
// logged, and the button background is still loaded.
TEST_F(SelfAdTest, WithoutAnAdManagerTheStepRunsByNameAndAsksNobody) {
  auto& p = add_panel();
  frames(1);
  EXPECT_TRUE(log().contains("100;420;400;200"));
  EXPECT_EQ(requests(), 0u);
  EXPECT_EQ(downloads->requested, std::vector<std::string>{"/game/streaming/btn.png"});
  EXPECT_FALSE(shown(p));
}

// The picture is hidden even though the request is given up, so a panel placed wrongly shows no
// empty picture area.
TEST_F(SelfAdTest, APanelOutsideAnyCanvasMakesNoRequest) {
  add_manager();
  auto& loose = world().create("Loose");
  loose.add<engine::RectElement>();
  auto& picture = world().create("Picture", {.parent = &loose});
  picture.add<engine::RectElement>();
  auto& art = picture.add<engine::Image>();
  loose.add<Native_Selfad>([&](Native_Selfad& s) { s.bg = &art; });
  frames(2);
  EXPECT_EQ(requests(), 0u);
  EXPECT_TRUE(log().contains("Native_Selfad on 'Loose': no active canvas in its hierarchy; no request"));
  EXPECT_FALSE(picture.active_self());
}

TEST_F(SelfAdTest, AdsOffLeaveThePictureAreaHidden) {
  add_manager(0);
  auto& p = add_panel();
  frames(3);
  EXPECT_EQ(requests(), 0u);
  EXPECT_TRUE(log().contains("==ggtype == 0=="));
  EXPECT_FALSE(shown(p));
}

// Downloads are expected in a fixed order: button background, logo, then one picture. The icon is
// a fallback for an empty img, so the first case never fetches I.png although the descriptor names
// it. An empty descriptor and an absent one both leave the panel hidden with no caption.
TEST_F(SelfAdTest, DescriptorSetsCaptionLogoAndPictureOrIcon) {
  auto tex = [](const char* name) { return engine::Texture::solid(name, 4, 2, {1, 0, 0, 1}); };
  downloads->textures = {{"http://h/L.png", tex("L")}, {"http://h/P.png", tex("P")}, {"http://h/I.png", tex("I")}};
  struct Case {
    const char* title;
    Text descriptor;
    bool shown;
    std::string caption;
    std::vector<std::string> fetched;  // after the button background
    const char* logo;                  // sprite names, "" for none
    const char* picture;
    const char* logged;                // a line the descriptor writes
  } cases[] = {
      {"all four fields: logo and main picture fetched", "clickBnText,Install;logo,http://h/L.png;img,http://h/P.png.short.webp;icon,http://h/I.png;",
       true, "Install", {"http://h/L.png", "http://h/P.png"}, "L", "P", "img\xEF\xBC\x9Ahttp://h/P.png"},
      {"no main picture: the icon", "clickBnText,Get;logo,;img,;icon,http://h/I.png", true, "Get",
       {"http://h/I.png"}, "", "I", "icon:http://h/I.png"},
      {"nothing to download", "clickBnText,Go;logo,;img,;icon,", true, "Go", {}, "", "", "Native_Selfad=onenable"},
      {"lacking keys read as empty", "clickBnText,Go;junk", true, "Go", {}, "", "",
       "self-ad descriptor: field 'junk' has no ',' and is skipped"},
      {"empty: no ad", "", false, "", {}, "", "", "Native_Selfad=onenable"},
      {"absent: no ad", std::nullopt, false, "", {}, "", "", "Native_Selfad=onenable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    world_.reset();
    canvas_ = nullptr;
    downloads->requested.clear();
    add_manager();
    auto& p = add_panel();
    frames(1);
    answer(c.descriptor);
    frames(1);
    EXPECT_EQ(shown(p), c.shown);
    EXPECT_EQ(p.adtext->text, c.caption);
    std::vector<std::string> fetched = {"/game/streaming/btn.png"};
    fetched.insert(fetched.end(), c.fetched.begin(), c.fetched.end());
    EXPECT_EQ(downloads->requested, fetched);
    EXPECT_EQ(sprite_of(p.logo) ? sprite_of(p.logo)->name : "", c.logo);
    EXPECT_EQ(sprite_of(p.bg) ? sprite_of(p.bg)->name : "", c.picture);
    EXPECT_TRUE(log().contains(c.logged));
    // An empty name means no picture is expected, so there is no sprite line to look for. The 4x2
    // is the size given to the textures above.
    if (*c.picture) {
      EXPECT_TRUE(log().contains(std::string("sprite '") + c.picture + "' 4x2"));
    }
  }
}

// Descriptors that follow each other quickly: the pictures of the latest show, whatever order
// the downloads finish in; those of an older one that arrive later are dropped.
TEST_F(SelfAdTest, APictureOfAnOlderDescriptorArrivingLateIsDropped) {
  auto tex = [](const char* name) { return engine::Texture::solid(name, 4, 2, {1, 0, 0, 1}); };
  downloads->textures = {{"http://a/slow.png", tex("A")}, {"http://a/logo.png", tex("A logo")},
                         {"http://b/fast.png", tex("B")}};
  // Held downloads finish only when released below, which lets B's picture arrive before both of
  // A's.
  downloads->held = {"http://a/slow.png", "http://a/logo.png"};
  add_manager();
  auto& p = add_panel();
  frames(1);
  answer("clickBnText,Play A;logo,http://a/logo.png;img,http://a/slow.png;icon,");
  answer("clickBnText,Play B;logo,;img,http://b/fast.png;icon,");
  frames(1);
  // Stops the test here if B has not arrived, since the checks below use the sprite without a null
  // test.
  ASSERT_EQ(sprite_of(p.bg) ? sprite_of(p.bg)->name : "", "B");
  downloads->release("http://a/slow.png");
  downloads->release("http://a/logo.png");
  frames(2);
  EXPECT_EQ(sprite_of(p.bg)->name, "B");
  EXPECT_EQ(sprite_of(p.logo), nullptr) << "B names no logo: the logo is left as it was";
  EXPECT_EQ(p.adtext->text, "Play B");
  EXPECT_TRUE(log().contains("self-ad picture 'http://a/slow.png' dropped: a newer self-ad came meanwhile"));
  EXPECT_TRUE(log().contains("self-ad picture 'http://a/logo.png' dropped: a newer self-ad came meanwhile"));
  // The quote is left open on purpose: the text matches both 'A' and 'A logo'.
  EXPECT_FALSE(log().contains("sprite 'A"));
}

// Three active panels make a request in the first frame and B makes the fourth when it is switched
// on. One answer then has to show B, hide A, leave the hidden panel as it is and pass over the
// destroyed one.
TEST_F(SelfAdTest, ADescriptorHidesTheOtherPanelsShownAndSkipsTheGoneOnes) {
  add_manager();
  auto& a = add_panel({.name = "A"});
  auto& hidden = add_panel({.name = "Hidden"});
  auto& gone = add_panel({.name = "Gone"});
  auto& b = add_panel({.name = "B", .active = false});
  frames(1);
  answer("clickBnText,Go;logo,;img,;icon,");  // the latest requester gets it
  EXPECT_TRUE(shown(gone));
  EXPECT_FALSE(shown(a));
  // Sets the stage by hand: A's picture is up, so hiding it later can only be the work of B's
  // descriptor.
  gone.bg->object().set_active(false);
  a.bg->object().set_active(true);
  world().destroy(gone.object());
  // Destruction takes effect at the end of a frame, so Gone must be stepped away before B asks.
  frames(1);
  b.object().set_active(true);
  frames(1);
  ASSERT_EQ(requests(), 4u);
  answer("clickBnText,Go;logo,;img,;icon,");
  EXPECT_TRUE(shown(b));
  EXPECT_FALSE(shown(a));
  EXPECT_FALSE(shown(hidden));  // already hidden: left so
}

// Goes through the engine button rather than calling the panel, so the wiring of the click is
// tested as well.
TEST_F(SelfAdTest, ClickReportsToTheHostAndHidesThePicture) {
  add_manager();
  auto& p = add_panel();
  frames(1);
  answer("clickBnText,Go;logo,;img,;icon,");
  ASSERT_TRUE(shown(p));
  p.clickBtn->get<engine::Button>()->click();
  EXPECT_EQ(host->count("nativeImageBtnClicked_self"), 1u);
  EXPECT_FALSE(shown(p));
}

// Covers both waits in which a panel can vanish: on the timer before its request, and on the host
// after it.
TEST_F(SelfAdTest, APanelGoneBeforeItsStepOrItsAnswerIsNotTouched) {
  add_manager();
  auto& early = add_panel({.name = "Early"});
  world().destroy(early.object());
  // The step is kept shorter than the timer, so that the panel goes first.
  world().step(0.001f);  // gone at the end of this frame, before its step is due
  frames(2);
  EXPECT_EQ(requests(), 0u);
  auto& late = add_panel({.name = "Late"});
  frames(1);
  ASSERT_EQ(requests(), 1u);
  world().destroy(late.object());
  frames(1);
  const size_t from = log().lines().size();
  answer("clickBnText,Go;logo,http://h/L.png;img,http://h/P.png;icon,");
  // No line at all, not even one about the pictures named, shows that the answer was dropped
  // before it was parsed.
  EXPECT_TRUE(lines_since(from).empty());
}

// The panel turns these down itself, before the downloader is asked. The sprite comparison is by
// pointer, so even an equal copy of the old picture would fail.
TEST_F(SelfAdTest, RefusedPictureUrlsKeepTheOldPictureWithALogLine) {
  add_manager();
  auto& p = add_panel();
  frames(1);
  auto old = std::make_shared<engine::Sprite>(engine::Sprite{"old", engine::Texture::solid("old", 1, 1, {}), {}});
  for (std::string url : {"ftp://h/P.png", "file:///etc/passwd", "/game/streaming/../secret.png", "/etc/passwd",
                          "mailto:a@b"}) {
    SCOPED_TRACE(url);
    p.bg->sprite = old;
    downloads->requested.clear();
    const size_t from = log().lines().size();
    answer("clickBnText,Go;logo,;img," + url + ";icon,");
    frames(1);
    EXPECT_EQ(p.bg->sprite, old);
    EXPECT_TRUE(downloads->requested.empty());
    auto lines = lines_since(from);
    // rfind with position 0 is a starts-with test; the reason after the colon differs by URL and
    // is not compared.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.rfind("self-ad picture '" + url + "' not loaded: ", 0) == 0; }),
              1);
  }
  // Allowed: a file in the streaming assets.
  downloads->textures["/game/streaming/selfad/P.png"] = engine::Texture::solid("P", 2, 2, {});
  answer("clickBnText,Go;logo,;img,/game/streaming/selfad/P.png;icon,");
  frames(1);
  ASSERT_TRUE(p.bg->sprite);
  EXPECT_EQ(p.bg->sprite->name, "P");
}

}  // namespace
}  // namespace selfad::testing
