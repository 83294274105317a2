/*
 * Tests turned blits from the inside out: first the cosine table, then the corner arithmetic that
 * reads it, then the pixels RotateBlt and RotateBltKeyed leave on a surface. The first two layers
 * compare plain numbers and need no surface. The blit tests fill the source with Tag values and
 * the destination with kUntouched, so a result pixel shows which source point it was taken from,
 * or that nothing was drawn there. Rotated runs one such blit on fresh surfaces, and Expect turns
 * a picture written as rows of source points into the pixel list to compare with it.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dusk/effects/effects.h"
#include "dusk/effects/rotate_corners.h"
#include "tests/support/test_surfaces.h"

namespace dusk {
namespace {

using effects::Cosine;
using effects::RotatedCorners;
using testing::Fill;
using testing::Tag;
using Quad = std::array<Point, 4>;

TEST(CosineTableTest, EntriesAreTruncatedCosines) {
  struct Case {
    // Unsigned because RotatedCorners hands over wrapped values: angle 128 arrives as 0u - 128,
    // whose low 9 bits are 384.
    std::uint32_t index;
    std::int32_t value;
  } cases[] = {
      {0, 65536},    {1, 65531},        {2, 65516},           {64, 46340},
      {100, 22078},  {128, 0},          {200, -50660},        {256, -65536},
      {300, -56212}, {384, 0},          {448, 46340},         {511, 65531},
      {512, 65536},  {512 + 64, 46340}, {0xFFFFFFFFu, 65531},  // only the low 9 bits count
  };
  for (const Case& c : cases) EXPECT_EQ(Cosine(c.index), c.value) << c.index;
}

TEST(RotatedCornersTest, WorkedExamples) {
  // Different and non-zero, so corners that mixed up x and y, or a turn about (0, 0) instead of
  // the anchor, would not match.
  constexpr std::int32_t kX = 20, kY = 30;
  struct Case {
    const char* name;
    std::int32_t w, h, angle, scale;
    std::uint32_t anchor;
    // In the order RotatedCorners returns them: top-left, top-right, bottom-left, bottom-right of
    // the rectangle before the turn. After a half turn the first entry is therefore the one
    // furthest right and down.
    Quad corners;
  } cases[] = {
      {"angle 0 keeps the rectangle",
       7,
       4,
       0,
       65536,
       0,
       {Point{kX, kY}, {kX + 7, kY}, {kX, kY + 4}, {kX + 7, kY + 4}}},
      {"angle 512 is angle 0",
       7,
       4,
       512,
       65536,
       3,
       {Point{kX, kY}, {kX + 7, kY}, {kX, kY + 4}, {kX + 7, kY + 4}}},
      {"angle -512 is angle 0",
       7,
       4,
       -512,
       65536,
       4,
       {Point{kX, kY}, {kX + 7, kY}, {kX, kY + 4}, {kX + 7, kY + 4}}},
      // A quarter turn counter-clockwise about the top-left corner.
      {"angle 128",
       10,
       10,
       128,
       65536,
       0,
       {Point{kX, kY}, {kX, kY - 10}, {kX + 10, kY}, {kX + 10, kY - 10}}},
      // c = 46340, s = -46340: (100 c) >> 16 = 70, (100 s) >> 16 = -71.
      {"angle 64",
       100,
       0,
       64,
       65536,
       0,
       {Point{kX, kY}, {kX + 70, kY - 71}, {kX, kY}, {kX + 70, kY - 71}}},
      // Scale 1/2 of 5 x 3: 2.5 and 1.5 round away from zero.
      {"scale 32768",
       5,
       3,
       0,
       32768,
       0,
       {Point{kX, kY}, {kX + 3, kY}, {kX, kY + 2}, {kX + 3, kY + 2}}},
      {"scale 131072",
       5,
       3,
       0,
       131072,
       0,
       {Point{kX, kY}, {kX + 10, kY}, {kX, kY + 6}, {kX + 10, kY + 6}}},
      // Half turns about each anchor: the pivot stays, the rest mirrors.
      {"half turn about top-right",
       4,
       2,
       256,
       65536,
       1,
       {Point{kX + 8, kY}, {kX + 4, kY}, {kX + 8, kY - 2}, {kX + 4, kY - 2}}},
      {"half turn about bottom-left",
       4,
       2,
       256,
       65536,
       2,
       {Point{kX, kY + 4}, {kX - 4, kY + 4}, {kX, kY + 2}, {kX - 4, kY + 2}}},
      {"half turn about bottom-right",
       4,
       2,
       256,
       65536,
       3,
       {Point{kX + 8, kY + 4}, {kX + 4, kY + 4}, {kX + 8, kY + 2}, {kX + 4, kY + 2}}},
      // Anchor 4 of 5 x 3 is (2, 1): the pivot (22, 31).
      {"half turn about the centre",
       5,
       3,
       256,
       65536,
       4,
       {Point{kX + 4, kY + 2}, {kX - 1, kY + 2}, {kX + 4, kY - 1}, {kX - 1, kY - 1}}},
      // The centre of a negative size rounds toward minus infinity: (-3, -2).
      {"centre of a negative size",
       -5,
       -3,
       256,
       65536,
       4,
       {Point{kX - 6, kY - 4}, {kX - 1, kY - 4}, {kX - 6, kY - 1}, {kX - 1, kY - 1}}},
  };
  // Traced for the half turn of 5 x 3 about its centre: c = -65536 and s = 0, the pivot is (22,
  // 31), and the top-left corner lies (-2, -1) from it, so it lands at (22 + 2, 31 + 1) = (24,
  // 32).
  for (const Case& c : cases) {
    auto corners = RotatedCorners(c.w, c.h, kX, kY, c.angle, c.scale, c.anchor);
    // Must stop the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(corners.has_value()) << c.name;
    EXPECT_EQ(*corners, c.corners) << c.name;
  }
}

// The anchor is unsigned here, so the one comparison with 4 also catches negative anchors, which
// the blits cast: -1 becomes 0xFFFFFFFF and INT32_MIN becomes 0x80000000.
TEST(RotatedCornersTest, AnchorsAbove4AreRefused) {
  for (std::uint32_t anchor : {5u, 6u, 100u, 0xFFFFFFFFu, 0x80000000u}) {
    EXPECT_FALSE(RotatedCorners(4, 4, 0, 0, 0, 65536, anchor).has_value()) << anchor;
  }
}

TEST(RotatedCornersTest, ExtremeArgumentsSaturate) {
  auto corners = RotatedCorners(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0, 65536, 0);
  ASSERT_TRUE(corners.has_value());
  // The far corner is INT32_MAX + INT32_MAX = 4294967294 in 64 bits, and has to be clamped rather
  // than wrapped to -2.
  EXPECT_EQ((*corners)[3], (Point{INT32_MAX, INT32_MAX}));
  // INT32_MIN has no positive counterpart in 32 bits, so the angle is negated as unsigned; its low
  // 9 bits are 0, which makes this a turn by nothing.
  corners = RotatedCorners(INT32_MAX, 1, INT32_MIN, 0, INT32_MIN, INT32_MAX, 4);
  ASSERT_TRUE(corners.has_value());  // no overflow anywhere; the values are saturated
}

// Marks destination pixels no blit has written. The comparisons rely on Tag not giving this value
// for the source points in use.
constexpr Pixel32 kUntouched = 0x11111111u;

// Blits a whole 4 x 4 source, unscaled and unclipped, onto a 6 x 6 destination and returns all 36
// destination pixels. The blit's return code is stored only if result is not null.
std::vector<Pixel32> Rotated(bool keyed, std::int32_t x, std::int32_t y, std::int32_t angle,
                             std::int32_t anchor, std::int32_t* result = nullptr) {
  Surface src, dst;
  Fill(src, 4, 4, Tag);
  Fill(dst, 6, 6, [](std::int32_t, std::int32_t) { return kUntouched; });
  SurfaceImpl& d = *dst.GetImpl();
  std::int32_t r = keyed ? d.RotateBltKeyed(src, nullptr, x, y, angle, 65536, anchor, nullptr)
                         : d.RotateBlt(src, nullptr, x, y, angle, 65536, anchor, nullptr);
  if (result) *result = r;
  return testing::Pixels(dst);
}

// Flattens the rows from top to bottom, the order in which testing::Pixels lists a surface. A
// point with a negative x stands for a pixel left untouched.
std::vector<Pixel32> Expect(const std::vector<std::vector<Point>>& rows) {
  std::vector<Pixel32> out;
  for (const auto& row : rows) {
    for (Point p : row) out.push_back(p.x < 0 ? kUntouched : Tag(p.x, p.y));
  }
  return out;
}

TEST(RotateBltTest, FamiliesSampleTheirSourceCorners) {
  constexpr Point _{-1, -1};
  // At angle 0 the plain family spans 0..4 exclusive and so shows source rows
  // 1-3; the keyed family spans 0..3 inclusive over four rows and shows all.
  EXPECT_EQ(Rotated(false, 1, 1, 0, 0), Expect({{_, _, _, _, _, _},
                                                {_, {0, 1}, {1, 1}, {2, 1}, {3, 1}, _},
                                                {_, {0, 2}, {1, 2}, {2, 2}, {3, 2}, _},
                                                {_, {0, 3}, {1, 3}, {2, 3}, {3, 3}, _},
                                                {_, _, _, _, _, _},
                                                {_, _, _, _, _, _}}));
  EXPECT_EQ(Rotated(true, 1, 1, 0, 0), Expect({{_, _, _, _, _, _},
                                               {_, {0, 0}, {1, 0}, {2, 0}, {3, 0}, _},
                                               {_, {0, 1}, {1, 1}, {2, 1}, {3, 1}, _},
                                               {_, {0, 2}, {1, 2}, {2, 2}, {3, 2}, _},
                                               {_, {0, 3}, {1, 3}, {2, 3}, {3, 3}, _},
                                               {_, _, _, _, _, _}}));
}

// Both families must pass the refusal of Corners on as -2 before any drawing starts.
TEST(RotateBltTest, InvalidAnchorDrawsNothingAndReturnsMinusTwo) {
  const std::vector<Pixel32> untouched(36, kUntouched);
  for (bool keyed : {false, true}) {
    for (std::int32_t anchor : {5, -1, INT32_MIN}) {
      std::int32_t result = 0;
      EXPECT_EQ(Rotated(keyed, 1, 1, 0, anchor, &result), untouched);
      EXPECT_EQ(result, -2);
    }
    // Starts from a value neither outcome returns, so the 0 below must have been stored by the
    // call. Anchor 4 is the highest one accepted.
    std::int32_t result = -5;
    Rotated(keyed, 1, 1, 64, 4, &result);
    EXPECT_EQ(result, 0);
  }
}

// A quarter turn of a 2 x 2 picture [a b; c d] about its top-left corner at
// (0, 2) covers (0, 0)-(2, 2) and shows b above a in its left column; the
// right column samples beyond the source and stays untouched.
TEST(RotateBltTest, QuarterTurn) {
  Surface src, dst;
  Fill(src, 2, 2, Tag);
  Fill(dst, 3, 3, [](std::int32_t, std::int32_t) { return kUntouched; });
  // The corners come out as (0, 2), (0, 0), (2, 2) and (2, 0): the picture swings upward from its
  // pivot, so y = 2 is needed to keep it on the surface.
  ASSERT_EQ(dst.GetImpl()->RotateBlt(src, nullptr, 0, 2, 128, 65536, 0, nullptr), 0);
  EXPECT_EQ(testing::Pixels(dst),
            (std::vector<Pixel32>{Tag(1, 0), kUntouched, kUntouched, Tag(0, 0), kUntouched,
                                  kUntouched, kUntouched, kUntouched, kUntouched}));
}

TEST(RotateBltTest, SourceRectangleIsSampledInPlace) {
  Surface src, dst;
  Fill(src, 6, 6, Tag);
  Fill(dst, 6, 6, [](std::int32_t, std::int32_t) { return kUntouched; });
  const Rect part{2, 1, 4, 3};  // 2 x 2 from (2, 1)
  // The size that gets scaled is that of the rectangle, not of the 6 x 6 surface: 2 x 131072 /
  // 65536 = 4, giving corners from (1, 1) to (5, 5).
  ASSERT_EQ(dst.GetImpl()->RotateBltKeyed(src, &part, 1, 1, 0, 131072, 0, nullptr), 0);
  // Doubled to 4 x 4 at (1, 1); the keyed family reads (2,1)-(3,2) inclusive:
  // rows step 1/4 from row 1 (drawn at 1.25, 1.5, 1.75, 2), columns
  // trunc(2^20 / 3) from column 2, so the last reaches 2.99999.
  constexpr Point _{-1, -1};
  // Fractions are dropped, so rows 1.25 to 1.75 all show source row 1. Three column steps of
  // 349525 make 1048575, one short of 2^20, so source column 3 is not reached.
  EXPECT_EQ(testing::Pixels(dst), Expect({{_, _, _, _, _, _},
                                          {_, {2, 1}, {2, 1}, {2, 1}, {2, 1}, _},
                                          {_, {2, 1}, {2, 1}, {2, 1}, {2, 1}, _},
                                          {_, {2, 1}, {2, 1}, {2, 1}, {2, 1}, _},
                                          {_, {2, 2}, {2, 2}, {2, 2}, {2, 2}, _},
                                          {_, _, _, _, _, _}}));
}

}  // namespace
}  // namespace dusk
