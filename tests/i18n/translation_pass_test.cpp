// Translation passes over small trees: which widgets change in which language, fonts, picture
// swaps by name, button state sprites by name_W_H, and passes that change nothing.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/ui.h"
#include "i18n_fixture.h"

namespace i18n::testing {
namespace {

using engine::Button;
using engine::Image;
using engine::Text;

// A pass is run over a few objects built by hand, and the outcome is judged by which text, font
// and sprite pointer the widgets hold afterwards. The table-driven suite crosses the domestic flag
// with the scene's language; the tests after it fix which widget of an object is handled, how the
// lookup names are formed and which folders they search. Replacement folders have to be filled
// before managers() is called, since the manager reads them at creation. Originals and
// replacements often share a name, so sprites are compared by identity.
struct PassCase {
  const char* name;
  bool domestic;
  bool scene_in_chinese;
  const char* text_before;
  const char* text_after;
  bool font_given;
  bool picture_swapped;
  const char* log_line;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the bytes of the struct.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is used because I18nTest already derives from testing::Test; TestWithParam
// would bring in a second Test base.
class TranslationPass : public I18nTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TranslationPass, TextsFontsAndPictures) {
  const PassCase& c = GetParam();
  auto replacement = sprite("title", 64, 32);
  // "other" stands first, so a match by position would pick the wrong sprite.
  resources->folders["chinese/UI 2.0/2.0"] = {sprite("other", 8, 8), replacement};
  auto& m = managers(c.domestic, c.scene_in_chinese);
  auto& root = world().create("Canvas");
  auto& label = text_object(&root, "Label", c.text_before);
  auto& picture = world().create("Picture", {.parent = &root, .active = false});  // inactive: still handled
  auto original = sprite("title", 64, 32);
  picture.add<Image>([&](Image& i) { i.sprite = original; });

  m.changeTextPart(root);

  EXPECT_EQ(label.get<Text>()->text, c.text_after);
  // The label starts without a font, so null means that the pass left it alone.
  EXPECT_EQ(label.get<Text>()->font, c.font_given ? font : nullptr);
  EXPECT_EQ(picture.get<Image>()->sprite, c.picture_swapped ? replacement : original);
  EXPECT_TRUE(log().contains(c.log_line)) << c.log_line;
}

// The log line reads language+key column: 1 is domestic or a Chinese scene, 2 overseas or an
// English one. Widgets change only where the two differ, as in 1+2 and 2+1. The last two cases
// have no translation, yet the font and the picture still change, so neither depends on the text
// being found.
INSTANTIATE_TEST_SUITE_P(
    Languages, TranslationPass,
    ::testing::Values(PassCase{"DomesticEnglishScene", true, false, "PAUSE", "暂停", true, true, "1+2"},
                      PassCase{"OverseasEnglishScene", false, false, "PAUSE", "PAUSE", false, false, "2+2"},
                      PassCase{"OverseasChineseScene", false, true, "暂停", "PAUSE", true, true, "2+1"},
                      PassCase{"DomesticChineseScene", true, true, "暂停", "暂停", false, false, "1+1"},
                      PassCase{"TextInNoRow", true, false, "Paint it!", "Paint it!", true, true, "1+2"},
                      PassCase{"EmptyText", true, false, "", "", true, true, "1+2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(I18nTest, OnlyTheFirstApplicableWidgetOfAnObjectIsHandled) {
  auto logo_cn = sprite("logo", 64, 32);
  // This is the name the button's hover sprite of 120 x 60 would look up, so a swap would happen
  // if the image did not end the handling of that object.
  auto state_cn = sprite("logo_hover_120_60", 120, 60);
  resources->folders["chinese/UI 2.0"] = {state_cn};
  resources->folders["chinese/UI 2.0/2.0"] = {logo_cn};
  auto& m = managers(true);
  auto& root = world().create("Root");

  // Text and image on one object: the text only.
  auto& both = text_object(&root, "TextAndImage", "PAUSE");
  auto both_sprite = sprite("logo", 64, 32);
  both.add<Image>([&](Image& i) { i.sprite = both_sprite; });
  // Image and sprite-swap button on one object: the image only.
  auto& button = world().create("ImageButton", {.parent = &root});
  auto hover = sprite("logo_hover", 120, 60);
  button.add<Image>([&](Image& i) { i.sprite = sprite("logo", 64, 32); });
  button.add<Button>([&](Button& b) {
    b.transition = Button::Transition::sprite_swap;
    b.highlighted_sprite = hover;
  });

  m.changeTextPart(root);
  EXPECT_EQ(both.get<Text>()->text, "暂停");
  EXPECT_EQ(both.get<Image>()->sprite, both_sprite);
  EXPECT_EQ(button.get<Image>()->sprite, logo_cn);
  EXPECT_EQ(button.get<Button>()->highlighted_sprite, hover);
}

TEST_F(I18nTest, ButtonStateSpritesAreSwappedByNameWidthAndHeight) {
  auto hi = sprite("b_120_60", 1, 1), down = sprite("b_down_120_60", 1, 1), off = sprite("c_33.5_20", 1, 1);
  auto whole = sprite("w_48_24", 1, 1);
  resources->folders["chinese/Textures"] = {hi, whole};  // button keys are found in any folder
  resources->folders["chinese/UI 2.0"] = {down, off};
  auto& m = managers(true);
  auto& object = world().create("Button");
  auto& b = object.add<Button>([&](Button& button) {
    button.transition = Button::Transition::sprite_swap;
    // The key takes the rectangle's size: b_120_60, not b_512_512 after the texture.
    button.highlighted_sprite = sprite("b", 120, 60, false);   // a 120 x 60 part of a larger texture
    button.pressed_sprite = sprite("b_down", 120, 60, false);
    button.disabled_sprite = sprite("c", 33.5f, 20, false);     // fractional sizes keep their digits
  });
  m.changeTextPart(object);
  EXPECT_EQ(b.highlighted_sprite, hi);
  EXPECT_EQ(b.pressed_sprite, down);
  EXPECT_EQ(b.disabled_sprite, off);

  // The rectangle left unset stands for the whole texture; a missing key or state stays as it is.
  auto& other = world().create("Other");
  // One unit of height is enough to miss: w_48_25 has no entry, while w_48_24 has.
  auto unmatched = sprite("w", 48, 25);
  auto& b2 = other.add<Button>([&](Button& button) {
    button.transition = Button::Transition::sprite_swap;
    button.highlighted_sprite = sprite("w", 48, 24);
    button.pressed_sprite = unmatched;
  });
  m.changeTextPart(other);
  EXPECT_EQ(b2.highlighted_sprite, whole);
  EXPECT_EQ(b2.pressed_sprite, unmatched);
  EXPECT_EQ(b2.disabled_sprite, nullptr);
}

TEST_F(I18nTest, ColourTintButtonsKeepTheirSprites) {
  resources->folders["chinese/Textures"] = {sprite("b_120_60", 1, 1)};
  auto& m = managers(true);
  auto& object = world().create("Button");
  auto hover = sprite("b", 120, 60);
  // The transition stays at its default; b_120_60 is in the table, so only the transition keeps
  // the sprite.
  auto& b = object.add<Button>([&](Button& button) { button.highlighted_sprite = hover; });
  m.changeTextPart(object);
  EXPECT_EQ(b.highlighted_sprite, hover);
}

TEST_F(I18nTest, PicturesAreSwappedFromTheLastFolderOnly) {
  auto early = sprite("both", 8, 8), late = sprite("both", 9, 9);
  resources->folders["chinese/Textures"] = {early, sprite("early_only", 8, 8)};
  resources->folders["chinese/UI 2.0/2.0"] = {late};
  auto& m = managers(true);
  // The two tables disagree here: ht keeps the first folder's sprite, while images take theirs
  // from spriteArr, the last folder's list.
  EXPECT_EQ(m.ht.at("both"), early);
  auto& a = world().create("A");
  auto& b = world().create("B");
  auto& none = world().create("C");
  auto early_name = sprite("early_only", 4, 4);
  a.add<Image>([&](Image& i) { i.sprite = sprite("both", 4, 4); });
  b.add<Image>([&](Image& i) { i.sprite = early_name; });
  none.add<Image>();
  m.changeEnglishImage(*a.get<Image>());
  m.changeEnglishImage(*b.get<Image>());
  m.changeEnglishImage(*none.get<Image>());
  EXPECT_EQ(a.get<Image>()->sprite, late);
  EXPECT_EQ(b.get<Image>()->sprite, early_name);
  EXPECT_EQ(none.get<Image>()->sprite, nullptr);
}

TEST_F(I18nTest, ASecondPassChangesNothingMore) {
  resources->folders["chinese/UI 2.0/2.0"] = {sprite("logo", 8, 8)};
  auto& m = managers(true);
  auto& root = world().create("Root");
  for (const char* t : {"PAUSE", "Pistol", "加载", "KillzerP", "Top Girl", "Ice Cream..."}) text_object(&root, t, t);
  m.changeTextPart(root);
  std::vector<std::string> first;
  for (size_t i = 0; i < root.child_count(); ++i) first.push_back(root.child(i)->get<Text>()->text);
  EXPECT_EQ(first, (std::vector<std::string>{"暂停", "手枪", "BG", "KillzerP", "时尚女孩", "冰淇淋……"}));
  // The second pass gets the first one's results as input, so "暂停" and "BG" must not lead on to
  // another text.
  m.changeTextPart(root);
  for (size_t i = 0; i < root.child_count(); ++i) EXPECT_EQ(root.child(i)->get<Text>()->text, first[i]);
}

TEST_F(I18nTest, ChangeTextTranslatesTheCanvas) {
  auto& m = managers(true);
  m.changeText();
  EXPECT_TRUE(log().contains("no scene object named 'Canvas'"));
  auto& canvas = world().create("Canvas");
  // Panel has a text of its own and a child, which shows that handling a widget does not end the
  // descent.
  auto& deep = text_object(&text_object(&canvas, "Panel", "Hat"), "Title", "PAUSE");
  m.changeText();
  EXPECT_EQ(canvas.child(0)->get<Text>()->text, "帽子");
  EXPECT_EQ(deep.get<Text>()->text, "暂停");
}

}  // namespace
}  // namespace i18n::testing
