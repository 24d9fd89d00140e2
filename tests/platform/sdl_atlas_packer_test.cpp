// The UI atlas's packer on its own: boxes inside their page and apart, room of removed boxes
// taken back before a page is added, the most pages kept to, fewer pages once boxes are gone.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/sdl/atlas_packer.h"

namespace {

using platform::AtlasPacker;

// Drives the packer with known boxes and checks where they land through its public calls alone.
// Each test keeps its own record of key, width and height beside the packer, because `find` is
// asked only for a position and a page. `expect_apart` joins the two, so a test that removes boxes
// must drop them from its record before calling it.
struct Placed {
  uint64_t key;
  int w, h;
};

// Every box inside its page and none overlapping another on the same page.
void expect_apart(const AtlasPacker& packer, const std::vector<Placed>& boxes) {
  for (size_t i = 0; i < boxes.size(); ++i) {
    const auto* a = packer.find(boxes[i].key);
    ASSERT_NE(a, nullptr) << "box " << boxes[i].key;
    EXPECT_GE(a->x, 0);
    EXPECT_GE(a->y, 0);
    EXPECT_LE(a->x + boxes[i].w, packer.page_size());
    EXPECT_LE(a->y + boxes[i].h, packer.page_size());
    EXPECT_LT(a->page, packer.pages());
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const auto* b = packer.find(boxes[j].key);
      ASSERT_NE(b, nullptr);
      // One of these is enough: different pages, or a gap on one axis. Edges may touch: a 256 wide
      // box at x 0 and another at x 256 are apart.
      const bool apart = a->page != b->page || a->x + boxes[i].w <= b->x || b->x + boxes[j].w <= a->x ||
                         a->y + boxes[i].h <= b->y || b->y + boxes[j].h <= a->y;
      EXPECT_TRUE(apart) << "boxes " << boxes[i].key << " and " << boxes[j].key << " overlap";
    }
  }
}

TEST(AtlasPacker, BoxesOfManySizesStayInsideTheirPagesAndApart) {
  AtlasPacker packer(512, 3);
  std::vector<Placed> boxes;
  uint32_t seed = 7;
  // A fixed seed gives the same sizes on every run; the unsigned product simply wraps.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (uint64_t key = 1; key <= 400; ++key) {
    // Widths run from 4 to 123 and heights from 4 to 93. 400 boxes average about 1.2 million
    // pixels in all, while three pages hold 786432, so some must be refused.
    const int w = 4 + int(next() % 120), h = 4 + int(next() % 90);
    if (packer.place_anew(key, w, h)) boxes.push_back({key, w, h});
  }
  EXPECT_EQ(packer.pages(), 3);
  EXPECT_GT(boxes.size(), 100u);
  EXPECT_LT(boxes.size(), 400u) << "three pages can't hold them all";
  EXPECT_EQ(packer.boxes(), boxes.size()) << "a refused box is not kept";
  expect_apart(packer, boxes);
}

TEST(AtlasPacker, RoomOfRemovedBoxesIsTakenBackBeforeAPageIsAdded) {
  AtlasPacker packer(1024, 4);
  std::vector<Placed> boxes;
  // 1024 / 256 is 4 boxes a side, so these 16 fill one page exactly.
  for (uint64_t key = 0; key < 16; ++key) {
    ASSERT_TRUE(packer.place_anew(key, 256, 256));
    boxes.push_back({key, 256, 256});
  }
  EXPECT_EQ(packer.pages(), 1);
  // `place` refuses even though three more pages are allowed; `place_anew` is the call that
  // repacks or adds one.
  EXPECT_FALSE(packer.place(100, 256, 256)) << "the page is full";
  // Every other box goes; as many new ones fit on the one page once it is packed anew.
  for (uint64_t key = 0; key < 16; key += 2) packer.remove(key);
  // The record must lose the same keys, or `expect_apart` would fail on a missing box.
  std::erase_if(boxes, [](const Placed& p) { return p.key % 2 == 0; });
  for (uint64_t key = 100; key < 108; ++key) {
    ASSERT_TRUE(packer.place_anew(key, 256, 256)) << key;
    boxes.push_back({key, 256, 256});
  }
  EXPECT_EQ(packer.pages(), 1);
  expect_apart(packer, boxes);
  // One more than the page holds takes a second page.
  ASSERT_TRUE(packer.place_anew(200, 256, 256));
  boxes.push_back({200, 256, 256});
  EXPECT_EQ(packer.pages(), 2);
  expect_apart(packer, boxes);
}

TEST(AtlasPacker, WhatTheMostPagesCantHoldIsRefusedAndNothingMoves) {
  AtlasPacker packer(256, 1);
  for (uint64_t key = 0; key < 4; ++key) ASSERT_TRUE(packer.place_anew(key, 128, 128));
  std::map<uint64_t, AtlasPacker::Spot> before;
  // Copies the spot itself, so that a later move in the packer would show against it.
  for (uint64_t key = 0; key < 4; ++key) before[key] = *packer.find(key);
  EXPECT_FALSE(packer.place_anew(9, 16, 16));
  EXPECT_EQ(packer.find(9), nullptr);
  for (auto& [key, spot] : before) {
    EXPECT_EQ(packer.find(key)->x, spot.x);
    EXPECT_EQ(packer.find(key)->y, spot.y);
  }
  EXPECT_FALSE(packer.place_anew(10, 257, 8)) << "wider than a page";
  EXPECT_FALSE(packer.place_anew(11, 0, 8)) << "empty";
}

TEST(AtlasPacker, BoxesLeftOnFewPagesArePackedOnFewerAndNoneWhenAllAreGone) {
  AtlasPacker packer(256, 4);
  // Four 128 boxes fill a 256 page, so twelve take three pages.
  for (uint64_t key = 0; key < 12; ++key) ASSERT_TRUE(packer.place_anew(key, 128, 128));
  EXPECT_EQ(packer.pages(), 3);
  EXPECT_FALSE(packer.shrink()) << "they still need three pages";
  for (uint64_t key = 8; key < 12; ++key) packer.remove(key);
  EXPECT_FALSE(packer.shrink()) << "they would fill two pages whole: not worth repacking everything for";
  EXPECT_EQ(packer.pages(), 3);
  // Two boxes stay, half of one page. Each `shrink` below gives up one page, so getting from three
  // to one takes two calls.
  for (uint64_t key = 2; key < 8; ++key) packer.remove(key);
  EXPECT_TRUE(packer.shrink());
  EXPECT_EQ(packer.pages(), 2);
  EXPECT_TRUE(packer.shrink());
  EXPECT_EQ(packer.pages(), 1);
  EXPECT_FALSE(packer.shrink()) << "half a page is used: nothing fewer to go to";
  // Keys 0 and 1 must still be found, in bounds and apart, after both repackings.
  expect_apart(packer, {{0, 128, 128}, {1, 128, 128}});
  packer.remove(0);
  packer.remove(1);
  EXPECT_TRUE(packer.shrink());
  EXPECT_EQ(packer.pages(), 0);
  EXPECT_EQ(packer.used_area(), 0);
}

}  // namespace
