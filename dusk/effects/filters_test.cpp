/*
 * Pins the exact pixels that blur, mosaic, invert and brightness leave on small surfaces. A test
 * fills a new surface, runs one operation and compares every pixel with an expectation obtained
 * separately: a rule applied to a copy taken before the call, a table of source positions, or a
 * literal value. Refused calls are checked by return code and by the surface staying as it was.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <vector>

#include "dusk/effects/effects.h"
#include "tests/support/test_surfaces.h"

namespace dusk {
namespace {

using testing::At;
using testing::Fill;
using testing::Pixels;
using testing::Tag;

// The blur of one pixel from the rule, channel by channel (alpha 0 only):
// (sum of weight x (channel AND 0xF8)) / 8.
Pixel32 BlurRule(const std::vector<Pixel32>& p, std::int32_t w, std::int32_t x, std::int32_t y,
                 std::int32_t left, std::int32_t right) {
  // The copy is packed without padding, so w, the surface width and not the rectangle's, is the
  // row stride.
  auto at = [&](std::int32_t cx, std::int32_t cy) { return p[cy * w + cx]; };
  struct Term {
    std::int32_t dx, dy, weight;
  };
  // The weights add up to 8 in every case. In a side column the one neighbour inside the rectangle
  // counts twice in place of the missing one. The rows above and below are read unconditionally,
  // so y must have both.
  std::vector<Term> terms = {{0, 0, 4}, {0, -1, 1}, {0, 1, 1}};
  if (x == left) {
    terms.push_back({1, 0, 2});
  } else if (x == right - 1) {
    terms.push_back({-1, 0, 2});
  } else {
    terms.push_back({-1, 0, 1});
    terms.push_back({1, 0, 1});
  }
  Pixel32 out = 0;
  for (int shift : {0, 8, 16}) {
    std::uint32_t sum = 0;
    // Masking drops the low three bits before summing: eight times 0xFF counts as 8 x 0xF8, and a
    // channel never comes out above 0xF8.
    for (const Term& t : terms) sum += t.weight * ((at(x + t.dx, y + t.dy) >> shift) & 0xF8);
    out |= (sum / 8) << shift;
  }
  return out;
}

// Leaves the alpha byte 0, as BlurRule requires, and varies each channel differently so that
// swapped channels or misplaced pixels show.
Pixel32 Varied(std::int32_t x, std::int32_t y) {
  return ((x * 37 + y * 11) & 0xFF) << 16 | ((x * 5 + y * 93) & 0xFF) << 8 | ((x * y * 29) & 0xFF);
}

TEST(BlurTest, RectangleSizesGiveTheResult) {
  struct Case {
    Rect rect;
    std::int32_t result;
  } cases[] = {
      {{0, 0, 3, 10}, 2},   {{0, 0, 10, 3}, 2},    {{5, 5, 8, 10}, 2},  // clipped to 3 wide
      {{20, 0, 30, 10}, 1}, {{0, -10, 10, 0}, 1},  {{6, 0, 2, 10}, 1},  // inverted
      {{0, 0, 4, 4}, 0},    {{-9, -9, 99, 99}, 0},
  };
  // The surface is 8 x 10, and the result follows from the rectangle after clipping: 1 when
  // nothing is left, 2 when a side is under 4, otherwise 0.
  for (const Case& c : cases) {
    Surface s;
    Fill(s, 8, 10, Varied);
    const auto before = Pixels(s);
    EXPECT_EQ(s.GetImpl()->Blur(&c.rect), c.result);
    if (c.result != 0) {
      EXPECT_EQ(Pixels(s), before);
    }
  }
  Surface empty;
  EXPECT_EQ(empty.GetImpl()->Blur(nullptr), 1);
}

TEST(BlurTest, FollowsTheRuleRowBehind) {
  struct Case {
    std::int32_t w, h;
    Rect rect;
  } cases[] = {
      {4, 4, {0, 0, 4, 4}},
      {9, 7, {0, 0, 9, 7}},
      {12, 10, {2, 3, 9, 8}},
  };
  for (const Case& c : cases) {
    Surface s;
    Fill(s, c.w, c.h, Varied);
    // The blur works in place, yet its rule is defined on the original pixels, so expectations
    // come from this copy.
    const auto before = Pixels(s);
    ASSERT_EQ(s.GetImpl()->Blur(&c.rect), 0);
    const Rect& r = c.rect;
    for (std::int32_t y = 0; y < c.h; ++y) {
      for (std::int32_t x = 0; x < c.w; ++x) {
        bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        Pixel32 expected = before[y * c.w + x];
        // The top row of the rectangle keeps its pixels. With 4 x 4, row 0 is unchanged, rows 1
        // and 2 are filtered, and row 3 equals row 2.
        if (inside && y > r.top) {
          // The bottom row repeats the filtered row above it.
          std::int32_t fy = y == r.bottom - 1 ? y - 1 : y;
          expected = BlurRule(before, c.w, x, fy, r.left, r.right);
        }
        EXPECT_EQ(At(s, x, y), expected) << c.w << "x" << c.h << " at " << x << "," << y;
      }
    }
  }
}

TEST(BlurTest, UniformSurfaces) {
  struct Case {
    Pixel32 fill, topRow, below;
  } cases[] = {
      {0x00F8F8F8u, 0x00F8F8F8u, 0x00F8F8F8u},
      {0x00FFFFFFu, 0x00FFFFFFu, 0x00F8F8F8u},
      // Alpha bytes take part in the word sum: 4 x 0x3F... + 4 x 0xFF... over 8.
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0x1FF8F8F8u},
  };
  // In the last case, eight times 0xFFF8F8F8 kept to 32 bits is 0xFFC7C7C0, and an eighth of that
  // is 0x1FF8F8F8: the overflow costs the top three alpha bits.
  for (const Case& c : cases) {
    Surface s;
    Fill(s, 6, 5, [&c](std::int32_t, std::int32_t) { return c.fill; });
    ASSERT_EQ(s.GetImpl()->Blur(nullptr), 0);
    for (std::int32_t y = 0; y < 5; ++y) {
      for (std::int32_t x = 0; x < 6; ++x) {
        EXPECT_EQ(At(s, x, y), y == 0 ? c.topRow : c.below) << x << "," << y;
      }
    }
  }
}

TEST(MosaicTest, BlocksTakeTheirTopLeftPixel) {
  struct Case {
    std::int32_t block;
    std::optional<Rect> rect;
    std::array<std::array<Point, 4>, 4> source;  // where each pixel's value comes from
  } cases[] = {
      {3,
       std::nullopt,
       {{{{{0, 0}, {0, 0}, {0, 0}, {3, 0}}},
         {{{0, 0}, {0, 0}, {0, 0}, {3, 0}}},
         {{{0, 0}, {0, 0}, {0, 0}, {3, 0}}},
         {{{0, 3}, {0, 3}, {0, 3}, {3, 3}}}}}},
      {1,
       std::nullopt,
       {{{{{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
         {{{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
         {{{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
         {{{0, 3}, {1, 3}, {2, 3}, {3, 3}}}}}},
      {2,
       Rect{1, 1, 9, 9},
       {{{{{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
         {{{0, 1}, {1, 1}, {1, 1}, {3, 1}}},
         {{{0, 2}, {1, 1}, {1, 1}, {3, 1}}},
         {{{0, 3}, {1, 3}, {1, 3}, {3, 3}}}}}},
      {INT32_MAX,
       Rect{1, 0, 3, 4},
       {{{{{0, 0}, {1, 0}, {1, 0}, {3, 0}}},
         {{{0, 1}, {1, 0}, {1, 0}, {3, 1}}},
         {{{0, 2}, {1, 0}, {1, 0}, {3, 2}}},
         {{{0, 3}, {1, 0}, {1, 0}, {3, 3}}}}}},
  };
  // Blocks are counted from the clipped rectangle's corner, not the surface's: block 2 from (1, 1)
  // starts blocks at 1 and 3, so (2, 2) takes (1, 1) while (3, 3) keeps its own value. Blocks cut
  // off by an edge are still filled.
  for (const Case& c : cases) {
    Surface s;
    Fill(s, 4, 4, Tag);
    ASSERT_EQ(s.Mosaic(c.block, c.rect ? &*c.rect : nullptr), 0);
    for (std::int32_t y = 0; y < 4; ++y) {
      for (std::int32_t x = 0; x < 4; ++x) {
        Point from = c.source[y][x];
        EXPECT_EQ(At(s, x, y), Tag(from.x, from.y))
            << "block " << c.block << " at " << x << "," << y;
      }
    }
  }
}

TEST(MosaicTest, BlockSizesThatAreNotPositiveAreRefused) {
  Surface s;
  Fill(s, 4, 4, Tag);
  const auto before = Pixels(s);
  for (std::int32_t block : {0, -1, -3, INT32_MIN}) {
    EXPECT_EQ(s.Mosaic(block), -2) << block;
    EXPECT_EQ(Pixels(s), before);
  }
  // A rectangle wholly outside the surface is no error: the call succeeds and changes nothing.
  Rect outside{5, 5, 9, 9};
  EXPECT_EQ(s.Mosaic(2, &outside), 0);
  EXPECT_EQ(Pixels(s), before);
}

TEST(InvertTest, ColourOnlyAndTwiceRestores) {
  Surface s;
  // Adding x << 29 varies the top three bits by column, so a change to alpha would show.
  Fill(s, 5, 3, [](std::int32_t x, std::int32_t y) { return Tag(x, y) + (x << 29); });
  const auto before = Pixels(s);
  Rect r{1, 1, 4, 7};
  ASSERT_EQ(s.Invert(&r), 0);
  for (std::int32_t y = 0; y < 3; ++y) {
    for (std::int32_t x = 0; x < 5; ++x) {
      // The rectangle's bottom, 7, lies below the 3 rows, so no lower limit is tested.
      bool inside = x >= 1 && x < 4 && y >= 1;
      EXPECT_EQ(At(s, x, y), before[y * 5 + x] ^ (inside ? 0x00FFFFFFu : 0u));
    }
  }
  ASSERT_EQ(s.Invert(&r), 0);
  EXPECT_EQ(Pixels(s), before);
}

TEST(BrightnessTest, TableOfRates) {
  struct Case {
    std::int32_t rate;
    Pixel32 in, out;
  } cases[] = {
      {256, 0xFF123456u, 0x00123456u},  // colour kept, alpha cleared
      {128, 0x80FF8001u, 0x007F4000u},
      {0, 0xFFFFFFFFu, 0x00000000u},
      {64, 0x00FFFFFFu, 0x003F3F3Fu},
      {255, 0x00FF0102u, 0x00FE0001u},
      // Beyond 0..256 the channels saturate instead of carrying.
      {512, 0x00C86400u, 0x00FFC800u},
      {-100, 0x00FFFFFFu, 0x00000000u},
      {INT32_MAX, 0x00010000u, 0x00FF0000u},
  };
  // For rate 128, 0xFF gives 255 x 128 >> 8 = 127 (0x7F), 0x80 gives 0x40 and 1 gives 0. For 512,
  // 200 doubles to 400 and is held at 255, while 100 becomes 200 (0xC8).
  for (const Case& c : cases) {
    Surface s;
    Fill(s, 2, 1, [&c](std::int32_t, std::int32_t) { return c.in; });
    ASSERT_EQ(s.Brightness(c.rate), 0);
    EXPECT_EQ(At(s, 0, 0), c.out) << "rate " << c.rate;
    EXPECT_EQ(At(s, 1, 0), c.out);
  }
}

TEST(BrightnessTest, OnlyInsideTheClippedRectangle) {
  Surface s;
  Fill(s, 3, 3, [](std::int32_t, std::int32_t) { return 0xFF808080u; });
  Rect r{-4, 2, 2, 40};
  ASSERT_EQ(s.Brightness(128, &r), 0);
  for (std::int32_t y = 0; y < 3; ++y) {
    for (std::int32_t x = 0; x < 3; ++x) {
      // Clipping leaves columns 0 and 1 of row 2. Alpha is cleared there and stays 0xFF elsewhere.
      EXPECT_EQ(At(s, x, y), (y == 2 && x < 2) ? 0x00404040u : 0xFF808080u) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace dusk
