// The descriptor parser and the picture locations a descriptor may name.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "selfad/descriptor.h"

namespace selfad {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

TEST(Descriptor, ParsesFieldsByTheRules) {
  struct Case {
    const char* title;
    std::string text;
    Fields fields;
    // Number of messages, not of bad fields: the seven bad fields a to g give five.
    size_t problems;
  } cases[] = {
      {"all four fields, the picture's suffix dropped", "clickBnText,Install;logo,L;img,P.short.webp;icon,I;",
       {{"clickBnText", "Install"}, {"logo", "L"}, {"img", "P"}, {"icon", "I"}}, 0},
      {"three empty picture values", "clickBnText,Go;logo,;img,;icon,",
       {{"clickBnText", "Go"}, {"logo", ""}, {"img", ""}, {"icon", ""}}, 0},
      {"trailing and double ';'", "clickBnText,Go;;logo,L;;;", {{"clickBnText", "Go"}, {"logo", "L"}}, 0},
      {"empty key", ",x;img,a", {{"img", "a"}}, 0},
      {"three pieces: the rest dropped", "img,a,b", {{"img", "a"}}, 0},
      {".short.webp at the end: every one goes", "img,http://h/a.short.webp/xyz.png.short.webp",
       {{"img", "http://h/a/xyz.png"}}, 0},
      {".short.webp in the middle only: kept", "img,http://h/xyz.short.webp.png", {{"img", "http://h/xyz.short.webp.png"}}, 0},
      {"value that is only .short.webp", "img,.short.webp", {{"img", ""}}, 0},
      {"a field without ','", "clickBnText,Go;garbage;img,P", {{"clickBnText", "Go"}, {"img", "P"}}, 1},
      {"a repeated key: the first stays", "img,first;img,second", {{"img", "first"}}, 1},
      {"unknown keys are kept and ignored by readers", "title,Sky;img,P", {{"title", "Sky"}, {"img", "P"}}, 0},
      {"empty text", "", {}, 0},
      {"many bad fields: a few named, the rest counted", "a;b;c;d;e;f;g", {}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Descriptor d = parse_descriptor(c.text);
    EXPECT_EQ(d.fields, c.fields);
    EXPECT_EQ(d.problems.size(), c.problems);
  }
}

// An absent key and an empty value read the same through value(); only `fields` tells them apart.
TEST(Descriptor, AMissingKeyReadsAsEmpty) {
  Descriptor d = parse_descriptor("clickBnText,Go;img,P");
  EXPECT_EQ(d.value("img"), "P");
  EXPECT_EQ(d.value("logo"), "");
  EXPECT_EQ(d.value("icon"), "");
  EXPECT_EQ(parse_descriptor("clickBnText,Go;garbage").problems.at(0), "field 'garbage' has no ',' and is skipped");
}

// Web URLs come back unchanged; their scheme matches in either case, but a single slash after the
// colon is not enough. File paths are tidied, so // and /./ collapse, yet '..' is refused rather
// than resolved. The root must match as whole path components: streamingX begins with the same
// text and is still outside.
TEST(PictureSource, OnlyHttpOrFilesInsideTheStreamingAssets) {
  const std::string root = "/game/assets/streaming";
  struct Case {
    // A std::string with an explicit length keeps all 29 bytes of the NUL case. Cut at the NUL,
    // the first 24 would name a path inside the root, and the case would test nothing.
    std::string url;
    bool ok;
    std::string location_or_reason;
  } cases[] = {
      {"http://cdn.example/a.png", true, "http://cdn.example/a.png"},
      {"HTTPS://cdn.example/a.png?x=1", true, "HTTPS://cdn.example/a.png?x=1"},
      {"/game/assets/streaming/selfad/a.png", true, "/game/assets/streaming/selfad/a.png"},
      {"/game/assets/streaming//selfad/./a.png", true, "/game/assets/streaming/selfad/a.png"},
      {"ftp://cdn.example/a.png", false, "scheme 'ftp' refused"},
      {"file:///etc/passwd", false, "scheme 'file' refused"},
      {"javascript:alert(1)", false, "scheme 'javascript' refused"},
      {"http:/a.png", false, "scheme 'http' refused"},
      {"/game/assets/streaming/../secret.png", false, "'..' in the path"},
      {"/game/assets/streaming/selfad/..", false, "'..' in the path"},
      {"/etc/passwd", false, "outside the streaming assets"},
      {"/game/assets/streaming", false, "outside the streaming assets"},
      {"/game/assets/streamingX/a.png", false, "outside the streaming assets"},
      {"selfad/a.png", false, "outside the streaming assets"},  // relative to the working folder
      {std::string("/game/assets/streaming/a\0.png", 29), false, "NUL"},
      {"", false, "no URL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    PictureSource s = picture_source(c.url, root);
    EXPECT_EQ(s.ok(), c.ok) << s.refusal;
    if (c.ok) {
      EXPECT_EQ(s.location, c.location_or_reason);
    } else {
      EXPECT_NE(s.refusal.find(c.location_or_reason), std::string::npos) << s.refusal;
    }
  }
  // Each path begins with an empty root, so a plain prefix comparison would let this one in.
  EXPECT_FALSE(picture_source("/game/a.png", "").ok());  // no streaming assets at all
  EXPECT_TRUE(picture_source("/game/assets/streaming/a.png", "/game/assets/streaming/").ok());
}

}  // namespace
}  // namespace selfad
