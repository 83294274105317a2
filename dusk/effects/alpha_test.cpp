/*
 * Checks the four alpha operations on small surfaces: the alpha byte each one writes, the colour
 * bits it keeps, and that pixels outside the clipped rectangle stay as they were. The table-driven
 * tests use a 256 x 1 ramp whose column number is the 8-bit input, so one call produces the result
 * for every input and a case reads just the column it names. Expected values in those tables are
 * literals, which pins truncation, wrap-around and behaviour at extreme arguments. Size mismatches
 * and surfaces without pixels have tests of their own.
 */
#include <gtest/gtest.h>

#include "dusk/effects/effects.h"
#include "tests/support/test_surfaces.h"

namespace dusk {
namespace {

using testing::At;
using testing::Fill;
using testing::Pixels;

// rgb must have a zero top byte: it is ORed in without a mask, so stray bits there would mix with
// alpha.
constexpr Pixel32 WithAlpha(std::uint32_t alpha, Pixel32 rgb) { return alpha << 24 | rgb; }

// A 256 x 1 surface whose pixel x has blue (or alpha) x.
void Ramp256(Surface& s, bool inAlpha) {
  // The bytes that do not carry x are constant, so an operation that read the wrong channel would
  // give the same alpha in all columns.
  Fill(s, 256, 1, [inAlpha](std::int32_t x, std::int32_t) {
    return inAlpha ? WithAlpha(x, 0x123456) : Pixel32(0x00ABCD00u | x);
  });
}

TEST(AlphaRampTest, TableOfThresholds) {
  // from and to are the thresholds and a and b the levels; blue selects the column to inspect, and
  // alpha is the value expected there.
  struct Case {
    std::int32_t from, to, a, b;
    std::int32_t blue;
    std::uint32_t alpha;
  } cases[] = {
      // The worked ramp: flat to 63, linear 64..191, flat from 192.
      {63, 192, 0, 255, 0, 0},
      {63, 192, 0, 255, 63, 0},
      {63, 192, 0, 255, 64, 1},     // 255 x 1 / 129
      {63, 192, 0, 255, 128, 128},  // 255 x 65 / 129
      {63, 192, 0, 255, 191, 253},
      {63, 192, 0, 255, 192, 255},
      {63, 192, 0, 255, 255, 255},
      // from >= to: a below to, b from to upward.
      {100, 50, 10, 200, 0, 10},
      {100, 50, 10, 200, 49, 10},
      {100, 50, 10, 200, 50, 200},
      {100, 50, 10, 200, 255, 200},
      // A falling ramp; the division truncates toward zero.
      {0, 4, 255, 0, 0, 255},
      {0, 4, 255, 0, 1, 192},  // 255 + (-255 / 4), truncated: 255 - 63
      {0, 4, 255, 0, 3, 64},   // 255 - 191
      // Negative from: i0 = 0 and k counts from there.
      {-10, 10, 0, 200, 0, 10},  // 200 x 1 / 20
      {-10, 10, 0, 200, 9, 100},
      {-10, 10, 0, 200, 10, 200},
      // to < 0: everything is b; to beyond 255: the ramp runs to the end.
      {-5, -1, 7, 9, 0, 9},
      {-5, -1, 7, 9, 255, 9},
      {0, 1000, 0, 1000, 255, 255},  // 1000 x 255 / 1000
      {300, 400, 42, 0, 255, 42},
      // Levels keep their low 8 bits only.
      {100, 50, 256 + 5, -1, 0, 5},
      {100, 50, 256 + 5, -1, 60, 255},
      // Extreme thresholds do not overflow.
      {INT32_MIN, INT32_MAX, 0, 255, 255, 0},
      {INT32_MAX, INT32_MIN, 1, 2, 255, 2},
      {INT32_MAX, 0, 1, 2, 0, 2},
  };
  Surface src;
  Ramp256(src, false);
  for (const Case& c : cases) {
    Surface dst;
    // The old alpha 0x77 must be replaced, not combined with the new one. The grey colour differs
    // from the source's 0xABCDxx, so the colour check below also shows that no source colour came
    // across.
    Fill(dst, 256, 1, [](std::int32_t x, std::int32_t) { return WithAlpha(0x77, x * 0x010101u); });
    ASSERT_EQ(dst.AlphaRamp(src, c.from, c.to, c.a, c.b), 0);
    Pixel32 p = At(dst, c.blue, 0);
    EXPECT_EQ(p >> 24, c.alpha) << c.from << ".." << c.to << " blue " << c.blue;
    EXPECT_EQ(p & 0xFFFFFF, c.blue * 0x010101u) << "colour kept";
  }
}

TEST(AlphaRampTest, ReadsOnlyTheSourceBlueInsideTheRectangle) {
  Surface src, dst;
  // Blue runs 0, 40, 80 in the first row and 120, 160, 200 in the second. All other bytes are
  // 0xFF, so reading one of them would pick entry 255 of the table instead.
  Fill(src, 3, 2, [](std::int32_t x, std::int32_t y) { return 0xFFFFFF00u | (x + 3 * y) * 40; });
  Fill(dst, 3, 2, [](std::int32_t, std::int32_t) { return 0x00102030u; });
  Rect r{1, -5, 10, 1};  // clipped to (1, 0, 3, 1)
  // Thresholds -1 and 256 put all blue values strictly inside the ramp. The span of 257 equals the
  // rise of the level, so each alpha is its blue plus one.
  ASSERT_EQ(dst.AlphaRamp(src, -1, 256, 0, 257, &r), 0);
  // blue 40 -> 257 x 41 / 257 = 41, blue 80 -> 81
  EXPECT_EQ(At(dst, 0, 0), 0x00102030u);
  EXPECT_EQ(At(dst, 1, 0), 0x29102030u);
  EXPECT_EQ(At(dst, 2, 0), 0x51102030u);
  for (std::int32_t x = 0; x < 3; ++x) EXPECT_EQ(At(dst, x, 1), 0x00102030u);
}

TEST(AlphaRampTest, SizeMismatchReturnsOneAndChangesNothing) {
  // wide and tall each differ from dst in one dimension only, so both comparisons are needed. none
  // has no pixels and counts as 0 x 0.
  Surface dst, wide, tall, none;
  Fill(dst, 4, 4, [](std::int32_t x, std::int32_t y) { return testing::Tag(x, y); });
  Fill(wide, 5, 4, [](std::int32_t, std::int32_t) { return 0xFFu; });
  Fill(tall, 4, 5, [](std::int32_t, std::int32_t) { return 0xFFu; });
  const auto before = Pixels(dst);
  for (const Surface* src : {&wide, &tall, &none}) {
    EXPECT_EQ(dst.AlphaRamp(*src, 0, 255, 0, 255), 1);
    EXPECT_EQ(dst.AlphaFromSurface(*src, 256), 1);
    EXPECT_EQ(Pixels(dst), before);
  }
}

TEST(AlphaFromSurfaceTest, TableOfRates) {
  // The result is bits 8-15 of alpha x rate. 255 x 128 = 32640 gives 127; 200 x 512 = 102400 gives
  // 400, which wraps to 144; 1 x -256 has 0xFF in those bits and gives 255.
  struct Case {
    std::int32_t rate;
    std::uint32_t alpha;  // source alpha
    std::uint32_t result;
  } cases[] = {
      {256, 255, 255}, {256, 0, 0},     {256, 77, 77}, {128, 255, 127}, {128, 1, 0},
      {0, 255, 0},     {512, 200, 144}, {1, 255, 0},   {255, 255, 254}, {-256, 1, 255},
  };
  Surface src;
  Ramp256(src, true);
  for (const Case& c : cases) {
    Surface dst;
    // Both colour and alpha come from the source here, so nothing of this fill may remain.
    Fill(dst, 256, 1, [](std::int32_t, std::int32_t) { return 0xDEADBEEFu; });
    ASSERT_EQ(dst.AlphaFromSurface(src, c.rate), 0);
    EXPECT_EQ(At(dst, c.alpha, 0), WithAlpha(c.result, 0x123456)) << "rate " << c.rate;
  }
}

TEST(AlphaFromSurfaceTest, RateAfterRateRebuildsTheTable) {
  Surface src, dst;
  Ramp256(src, true);
  Fill(dst, 256, 1, [](std::int32_t, std::int32_t) { return 0u; });
  // The table is kept between calls together with its rate. The repeated 128 reuses it, and each
  // later change must rebuild it: with a stale table, rate 64 would still give 100 instead of 50.
  for (std::int32_t rate : {128, 128, 64, 256, 128}) {
    ASSERT_EQ(dst.AlphaFromSurface(src, rate), 0);
    EXPECT_EQ(At(dst, 200, 0) >> 24, std::uint32_t(200 * rate / 256)) << rate;
  }
}

TEST(AlphaFromSurfaceTest, RateFullCopiesTheSourceInsideTheRectangle) {
  Surface src, dst;
  Fill(src, 5, 4, [](std::int32_t x, std::int32_t y) { return testing::Tag(x, y) ^ (x << 28); });
  Fill(dst, 5, 4, [](std::int32_t, std::int32_t) { return 0x01020304u; });
  Rect r{1, 1, 4, 3};
  // At rate 256 the table entry for alpha i is i itself in the top byte, so the whole source pixel
  // arrives unchanged.
  ASSERT_EQ(dst.AlphaFromSurface(src, 256, &r), 0);
  for (std::int32_t y = 0; y < 4; ++y) {
    for (std::int32_t x = 0; x < 5; ++x) {
      bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
      EXPECT_EQ(At(dst, x, y), inside ? At(src, x, y) : 0x01020304u) << x << "," << y;
    }
  }
}

TEST(ScaleAlphaTest, TableOfRates) {
  struct Case {
    std::int32_t rate;
    std::uint32_t alpha, result;
  } cases[] = {
      {128, 255, 127}, {128, 1, 0},     {128, 128, 64},  {0, 255, 0},    {0, 1, 0},
      {512, 200, 144}, {512, 100, 200}, {256, 200, 200}, {300, 255, 42},  // 76500 mod 65536 >> 8
  };
  Surface s;
  for (const Case& c : cases) {
    // ScaleAlpha works in place, so the ramp is restored before each case; otherwise the rates
    // would compound.
    Ramp256(s, true);
    ASSERT_EQ(s.ScaleAlpha(c.rate), 0);
    EXPECT_EQ(At(s, c.alpha, 0), WithAlpha(c.result, 0x123456)) << "rate " << c.rate;
  }
}

TEST(ScaleAlphaTest, OnlyInsideTheClippedRectangle) {
  Surface s;
  Fill(s, 4, 3, [](std::int32_t x, std::int32_t y) {
    // One alpha for all pixels gives one expected value inside the rectangle: 200 x 128 / 256 =
    // 100.
    return WithAlpha(200, testing::Tag(x, y) & 0xFFFFFF);
  });
  const auto before = Pixels(s);
  Rect r{2, 1, 99, 99};
  ASSERT_EQ(s.ScaleAlpha(128, &r), 0);
  for (std::int32_t y = 0; y < 3; ++y) {
    for (std::int32_t x = 0; x < 4; ++x) {
      bool inside = x >= 2 && y >= 1;
      EXPECT_EQ(At(s, x, y),
                inside ? WithAlpha(100, before[y * 4 + x] & 0xFFFFFF) : before[y * 4 + x]);
    }
  }
  // Clipping leaves nothing of this rectangle. Rate 0 would clear any alpha it reached, so an
  // escape onto pixel (0, 0) would show.
  Rect outside{10, 10, 20, 20};
  EXPECT_EQ(s.ScaleAlpha(0, &outside), 0);
  EXPECT_EQ(s.InvertAlpha(&outside), 0);
  EXPECT_EQ(At(s, 0, 0), before[0]);
}

TEST(InvertAlphaTest, FlipsAlphaOnlyAndTwiceRestores) {
  Surface s;
  Fill(s, 3, 3, [](std::int32_t x, std::int32_t y) { return testing::Tag(x, y) + (x << 30); });
  const auto before = Pixels(s);
  ASSERT_EQ(s.InvertAlpha(), 0);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(Pixels(s)[i], before[i] ^ 0xFF000000u);
  }
  // XOR with the same mask undoes itself: alpha 0x12 becomes 0xED and then 0x12 again.
  ASSERT_EQ(s.InvertAlpha(), 0);
  EXPECT_EQ(Pixels(s), before);
}

TEST(AlphaOperationsTest, EmptySurfacesTouchNothing) {
  // Neither surface has pixels, so the sizes agree and the two-surface operations return 0 for an
  // empty rectangle, not 1 for a mismatch.
  Surface empty, none;
  EXPECT_EQ(empty.ScaleAlpha(7), 0);
  EXPECT_EQ(empty.InvertAlpha(), 0);
  EXPECT_EQ(empty.AlphaRamp(none, 0, 1, 2, 3), 0);  // both 0 x 0
  EXPECT_EQ(empty.AlphaFromSurface(none, 3), 0);
}

}  // namespace
}  // namespace dusk
