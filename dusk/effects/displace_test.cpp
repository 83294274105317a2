/*
 * Checks the displacement map and the displaced blit that reads it. The maps come from a function
 * of column and row, and the blit's result is compared either with a plain blit through the same
 * rectangles or with the source pixel worked out for each destination pixel. Destinations start in
 * one constant colour, so pixels that should not be drawn can be told apart. Clipping, clamping at
 * the source edges, maps that are too small and a missing source each have their cases.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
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
using Entry = DisplacementMap::Entry;

constexpr Pixel32 kUntouched = 0x11111111u;

// Calls f(column, row) once per entry. Create is checked with EXPECT because ASSERT returns
// without a value, which a function returning a map cannot do.
template <typename F>
DisplacementMap MakeMap(std::int32_t w, std::int32_t h, F f) {
  DisplacementMap map;
  EXPECT_EQ(map.Create(w, h), 0);
  for (std::int32_t r = 0; r < h; ++r) {
    for (std::int32_t c = 0; c < w; ++c) map.Rows()[r][c] = f(c, r);
  }
  return map;
}

TEST(DisplacementMapTest, CreateSizesAndClears) {
  DisplacementMap map;
  EXPECT_EQ(map.GetRows(), nullptr);
  ASSERT_EQ(map.Create(3, 2), 0);
  EXPECT_EQ(map.Width(), 3);
  EXPECT_EQ(map.Height(), 2);
  for (std::int32_t r = 0; r < 2; ++r) {
    for (std::int32_t c = 0; c < 3; ++c) {
      EXPECT_EQ(map.GetRows()[r][c].dx, 0);
      EXPECT_EQ(map.GetRows()[r][c].dy, 0);
    }
  }
  EXPECT_EQ(map.GetRows()[1], map.GetRows()[0] + 3);  // rows are contiguous

  // 1 a side that is not positive, 2 more entries than a signed 32-bit count.
  struct Case {
    // 65536 x 65536 is 2^32 and INT32_MAX x 2 is nearly as much, both beyond the signed 32-bit
    // limit of 2^31 - 1 although each side alone is valid.
    std::int32_t w, h, result;
  } refused[] = {{0, 5, 1},         {5, 0, 1},         {-1, 5, 1},
                 {5, INT32_MIN, 1}, {65536, 65536, 2}, {INT32_MAX, 2, 2}};
  for (const Case& c : refused) {
    // A valid map is made again before each refusal, so the zero sizes and null rows below prove
    // that the refused call emptied it.
    ASSERT_EQ(map.Create(3, 2), 0);
    EXPECT_EQ(map.Create(c.w, c.h), c.result) << c.w << "x" << c.h;
    EXPECT_EQ(map.Width(), 0);
    EXPECT_EQ(map.Height(), 0);
    EXPECT_EQ(map.GetRows(), nullptr);
  }
}

TEST(BltDisplacedTest, ZeroMapEqualsBlt) {
  // With all entries zero, displacement changes nothing, so only the clipping can make the two
  // blits differ.
  struct Case {
    std::int32_t x, y;
    std::optional<Rect> srcRect, clip;
  } cases[] = {
      {0, 0, {}, {}},
      {2, 1, {}, {}},
      {-3, 2, {}, {}},
      {5, 6, {}, {}},                // partly below and right
      {1, 1, Rect{1, 2, 5, 6}, {}},  // a source rectangle
      {-2, -1, Rect{1, 2, 5, 6}, Rect{0, 0, 3, 3}},
      {0, 0, {}, Rect{2, 1, 4, 100}},
      {0, 0, {}, Rect{-10, -10, 1000, 1000}},  // acts like no clip
      {20, 0, {}, {}},                         // entirely outside
      {0, 0, {}, Rect{5, 5, 5, 20}},           // empty clip
  };
  Surface src;
  Fill(src, 6, 7, Tag);
  // Sized for the whole 6 x 7 source, which also covers the smaller source rectangles; a map may
  // be larger than what is shown.
  const DisplacementMap zero = MakeMap(6, 7, [](std::int32_t, std::int32_t) { return Entry{}; });
  for (const Case& c : cases) {
    Surface displaced;
    Fill(displaced, 8, 8, [](std::int32_t, std::int32_t) { return kUntouched; });
    const Rect* srcRect = c.srcRect ? &*c.srcRect : nullptr;
    const Rect* clip = c.clip ? &*c.clip : nullptr;
    ASSERT_EQ(displaced.GetImpl()->BltDisplaced(src, zero, c.x, c.y, srcRect, clip), 0);
    // Blt of both variants, portable (level 1) and packed (level 3).
    for (std::int32_t level : {1, 3}) {
      std::unique_ptr<SurfaceImpl> viaBlt = CreateSurfaceImpl(level);
      ASSERT_NE(viaBlt, nullptr);
      ASSERT_EQ(viaBlt->Create(8, 8), 0);
      ASSERT_EQ(viaBlt->Clear(kUntouched, nullptr), 0);
      ASSERT_EQ(viaBlt->Blt(src, c.x, c.y, srcRect, nullptr, clip), 0);
      const Pixel32* p = viaBlt->GetPixels();
      EXPECT_EQ(Pixels(displaced), std::vector<Pixel32>(p, p + 64))
          << "level " << level << " at " << c.x << "," << c.y;
    }
  }
}

TEST(BltDisplacedTest, EntriesShiftTheSourceAndClampAtItsEdges) {
  struct Case {
    const char* name;
    Entry entry;
    // Where destination (X, Y) reads for the whole 4 x 3 source at (0, 0).
    Point (*from)(std::int32_t, std::int32_t);
  } cases[] = {
      {"right neighbour, the last column repeats",
       {1, 0},
       [](std::int32_t x, std::int32_t y) {
         // Column 3 would read column 4, which does not exist, and gets column 3 again.
         return Point{std::min(x + 1, 3), y};
       }},
      {"two up, the top row repeats",
       {0, -2},
       [](std::int32_t x, std::int32_t y) {
         return Point{x, std::max(y - 2, 0)};
       }},
      {"far beyond every corner",
       {INT32_MIN, INT32_MAX},
       [](std::int32_t, std::int32_t) {
         // The offsets are added in 64 bits before clamping. In row 1, 1 + INT32_MAX would not fit
         // in 32 bits; here it clamps to the last row, 2.
         return Point{0, 2};
       }},
      {"far beyond the other corner",
       {INT32_MAX, INT32_MIN},
       [](std::int32_t, std::int32_t) {
         return Point{3, 0};
       }},
  };
  Surface src;
  Fill(src, 4, 3, Tag);
  for (const Case& c : cases) {
    const DisplacementMap map = MakeMap(4, 3, [&c](std::int32_t, std::int32_t) { return c.entry; });
    Surface dst;
    Fill(dst, 4, 3, [](std::int32_t, std::int32_t) { return kUntouched; });
    ASSERT_EQ(dst.GetImpl()->BltDisplaced(src, map, 0, 0, nullptr, nullptr), 0);
    for (std::int32_t y = 0; y < 3; ++y) {
      for (std::int32_t x = 0; x < 4; ++x) {
        Point p = c.from(x, y);
        EXPECT_EQ(At(dst, x, y), Tag(p.x, p.y)) << c.name << " at " << x << "," << y;
      }
    }
  }
}

// With x = -2 the two leftmost columns are clipped away: destination column
// 0 uses map column 2 and, before displacement, source column left + 2.
TEST(BltDisplacedTest, MapStaysAlignedWithTheClippedSourceRectangle) {
  Surface src, dst;
  Fill(src, 8, 8, Tag);
  Fill(dst, 4, 4, [](std::int32_t, std::int32_t) { return kUntouched; });
  const Rect srcRect{1, 1, 6, 3};  // 5 x 2
  // Entry (c, r) moves down by c and right by r.
  const DisplacementMap map = MakeMap(5, 2, [](std::int32_t c, std::int32_t r) {
    return Entry{r, c};
  });
  // Destination columns 0 to 2 show map columns 2 to 4, and rows 1 and 2 show map rows 0 and 1.
  // Column 3 lies past the end of the source rectangle.
  ASSERT_EQ(dst.GetImpl()->BltDisplaced(src, map, -2, 1, &srcRect, nullptr), 0);
  for (std::int32_t y = 0; y < 4; ++y) {
    for (std::int32_t x = 0; x < 4; ++x) {
      const bool drawn = x < 3 && y >= 1 && y < 3;
      const std::int32_t c = x + 2, r = y - 1;  // map column and row
      // Destination (2, 2) has c = 4 and r = 1 and reads source (6, 6). That is outside srcRect
      // but inside the 8 x 8 surface: entries are clamped to the surface, not to the source
      // rectangle.
      const Pixel32 expected = drawn ? Tag(srcRect.left + c + r, srcRect.top + r + c) : kUntouched;
      EXPECT_EQ(At(dst, x, y), expected) << x << "," << y;
    }
  }
}

TEST(BltDisplacedTest, MapSmallerThanTheSourceRectangleIsRefused) {
  Surface src, dst;
  Fill(src, 6, 5, Tag);
  Fill(dst, 6, 5, [](std::int32_t, std::int32_t) { return kUntouched; });
  const Rect part{1, 1, 4, 3};  // 3 x 2
  // The map is measured against the rectangle shown, not the whole source: 3 x 2 is enough for
  // part, while one column or row less gives -2. A larger map is accepted.
  struct Case {
    std::int32_t w, h;
    const Rect* srcRect;
    std::int32_t result;
  } cases[] = {
      {5, 5, nullptr, -2}, {6, 4, nullptr, -2}, {0, 0, nullptr, -2}, {2, 2, &part, -2},
      {3, 1, &part, -2},   {3, 2, &part, 0},    {6, 5, nullptr, 0},  {9, 9, nullptr, 0},
  };
  for (const Case& c : cases) {
    DisplacementMap map;
    // Width 0 stands for a map on which Create was never called.
    if (c.w > 0) {
      ASSERT_EQ(map.Create(c.w, c.h), 0);
    }
    // Accepted cases draw, so the destination is reset before each one.
    Fill(dst, 6, 5, [](std::int32_t, std::int32_t) { return kUntouched; });
    EXPECT_EQ(dst.GetImpl()->BltDisplaced(src, map, 0, 0, c.srcRect, nullptr), c.result)
        << c.w << "x" << c.h;
    if (c.result != 0) {
      EXPECT_EQ(Pixels(dst), std::vector<Pixel32>(30, kUntouched));
    }
  }
}

TEST(BltDisplacedTest, MissingSourceDrawsNothing) {
  Surface none, dst;
  Fill(dst, 2, 2, [](std::int32_t, std::int32_t) { return kUntouched; });
  DisplacementMap map;
  ASSERT_EQ(map.Create(2, 2), 0);
  // A missing source is not an error: the result is 0, unlike the -2 for a map that is too small.
  EXPECT_EQ(dst.GetImpl()->BltDisplaced(none, map, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(Pixels(dst), std::vector<Pixel32>(4, kUntouched));
}

}  // namespace
}  // namespace dusk
