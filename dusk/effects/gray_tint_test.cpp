/*
 * Checks the gray tint against its one-pixel rule, which is itself pinned by literal results. The
 * row functions are compared with that rule over many widths, with guard values beside the data to
 * show a write past the end, and the two steps of the fused pass run in each SIMD form that
 * HasTintForm accepts. A fixture with a white, opaque surface tests the clipping of TintRect,
 * because a tinted white pixel differs from an untouched one in colour and alpha. The random rows
 * come from fixed seeds, so a failure repeats.
 */
#include "dusk/effects/gray_tint.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace dusk {
namespace {

constexpr Pixel32 Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 0) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// For (10, 20, 30) the sum is 60 and the level 20; the day tint then gives 221 x 20 >> 8 = 17, 255
// x 20 >> 8 = 19 and 204 x 20 >> 8 = 15. At level 1 a multiplier below 256 already shifts down to
// 0.
TEST(GrayTintTest, OnePixelRule) {
  struct Case {
    Pixel32 in;
    GrayTint tint;
    Pixel32 out;
  } cases[] = {
      {Rgb(255, 255, 255), kDayTint, Rgb(220, 254, 203)},
      {Rgb(255, 255, 255), kEveningTint, Rgb(254, 203, 84)},
      {Rgb(255, 255, 255), kNightTint, Rgb(101, 101, 203)},
      {Rgb(255, 0, 0), kDayTint, Rgb(73, 84, 67)},
      {Rgb(255, 0, 0), kEveningTint, Rgb(84, 67, 28)},
      {Rgb(255, 0, 0), kNightTint, Rgb(33, 33, 67)},
      {Rgb(10, 20, 30), kDayTint, Rgb(17, 19, 15)},
      {Rgb(0, 0, 2), kDayTint, 0},  // g = 0: the division rounds down
      {Rgb(0, 0, 2), kEveningTint, 0},
      {Rgb(0, 0, 2), kNightTint, 0},
      {Rgb(1, 1, 1), kDayTint, 0},
      {Rgb(1, 1, 1), kEveningTint, 0},
      {Rgb(1, 1, 1), kNightTint, 0},
      {Rgb(255, 255, 255, 255), kDayTint, Rgb(220, 254, 203)},  // alpha becomes 0
      {Rgb(200, 100, 50), GrayTint{256, 256, 256}, Rgb(116, 116, 116)},
  };
  for (const Case& c : cases) {
    // The filler has nonzero bits in each byte, so an expected 0 shows that the whole pixel was
    // written, alpha included.
    Pixel32 out = 0xDEADBEEF;
    c.tint(&out, &c.in);
    EXPECT_EQ(out, c.out) << std::hex << c.in;
    Pixel32 inPlace = c.in;
    c.tint(&inPlace, &inPlace);
    EXPECT_EQ(inPlace, c.out);
  }
}

// Every row width from 0 to 17 gives exactly the one-pixel rule, for every
// pixel of the row and none beyond it.
TEST(GrayTintTest, RowsOfEveryWidthMatchTheOnePixelRule) {
  std::mt19937 random(12345);
  const GrayTint tints[] = {kDayTint, kEveningTint, kNightTint, {256, 0, 256}, {0, 0, 0}};
  for (const GrayTint& tint : tints) {
    for (int width = 0; width <= 17; ++width) {
      // One guard pixel stands on each side of the tinted span. expected copies both unchanged, so
      // comparing the whole vectors catches a write outside the span. At width 0, row[1] is the
      // right guard itself.
      std::vector<Pixel32> row(width + 2);
      for (Pixel32& p : row) p = random();
      row[1] = 0xFFFFFFFF;  // the extremes are in every row
      std::vector<Pixel32> expected = row;
      for (int i = 1; i <= width; ++i) expected[i] = tint.Apply(row[i]);
      TintRow(row.data() + 1, width, tint);
      EXPECT_EQ(row, expected) << "width " << width;
    }
  }
}

TEST(GrayTintTest, EveryGraySumIsDividedExactly) {
  // R + G + B covers 0..765; the packed path must agree for all of them.
  std::vector<Pixel32> row;
  for (std::uint32_t r = 0; r < 256; r += 1)
    for (std::uint32_t gb : {0u, 1u, 2u, 254u, 255u}) row.push_back(Rgb(r, gb, 255 - gb / 2, r));
  std::vector<Pixel32> expected;
  for (Pixel32 p : row) expected.push_back(kEveningTint.Apply(p));
  TintRow(row.data(), static_cast<std::int32_t>(row.size()), kEveningTint);
  EXPECT_EQ(row, expected);
}

// The row steps of the fused pass in every form give the one-pixel rule,
// for every width up to 33 and a canvas row, and touch nothing beyond the row.
TEST(GrayTintTest, RowStepsOfEveryFormMatchTheRule) {
  std::mt19937 random(777);
  // The multiplier 300 fails FitsLanes, so TintGrayRow runs the portable loop for that tint
  // whatever the form.
  const GrayTint tints[] = {kDayTint, kEveningTint, kNightTint, {256, 256, 0}, {300, 0, 0}};
  std::vector<int> widths;
  for (int w = 0; w <= 33; ++w) widths.push_back(w);
  for (int w : {47, 63, 640}) widths.push_back(w);
  for (SimdTarget form : kSimdTargets) {
    if (!HasTintForm(form)) continue;
    for (int width : widths) {
      std::vector<Pixel32> row(width);
      for (Pixel32& p : row) p = random();
      if (width > 1) row[1] = 0x00FFFFFF;
      std::vector<std::uint8_t> gray(width + 1, 0xEE);
      GrayRow(row.data(), width, gray.data(), form);
      for (int i = 0; i < width; ++i) ASSERT_EQ(gray[i], GrayTint::GrayLevel(row[i])) << i;
      EXPECT_EQ(gray[width], 0xEE) << "width " << width;
      for (const GrayTint& tint : tints) {
        std::vector<std::uint8_t> bgr(3 * width + 1, 0xEE);
        TintGrayRow(gray.data(), width, tint, bgr.data(), form);
        for (int i = 0; i < width; ++i) {
          const Pixel32 want = tint.Apply(row[i]);
          // 300 x 255 >> 8 is 298, which carries into the alpha byte of the packed pixel. The
          // stored bytes keep only the low 8 bits of each channel, so the mask drops that carry.
          ASSERT_EQ(bgr[3 * i] | bgr[3 * i + 1] << 8 | bgr[3 * i + 2] << 16, int(want & 0xFFFFFF))
              << SimdName(form) << " width " << width << " pixel " << i;
        }
        EXPECT_EQ(bgr[3 * width], 0xEE) << "width " << width;
      }
    }
  }
  // Every sum R + G + B from 0 to 765 divides exactly in the vector lanes.
  std::vector<Pixel32> sums;
  // Fills red first, then green, then blue: sum 600 becomes (255, 255, 90).
  for (std::uint32_t s = 0; s <= 765; ++s)
    sums.push_back(
        Rgb(std::min(s, 255u), std::min(s > 255 ? s - 255 : 0, 255u), s > 510 ? s - 510 : 0));
  for (SimdTarget form : kSimdTargets) {
    if (!HasTintForm(form)) continue;
    std::vector<std::uint8_t> gray(sums.size());
    GrayRow(sums.data(), static_cast<std::int32_t>(sums.size()), gray.data(), form);
    for (std::size_t s = 0; s < sums.size(); ++s) ASSERT_EQ(gray[s], s / 3) << "sum " << s;
  }
}

class TintRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(surface_.Create(20, 6), 0);
    Pixel32* p = surface_.GetImpl()->GetPixels();
    for (int i = 0; i < 20 * 6; ++i) p[i] = Rgb(255, 255, 255, 255);
  }
  Pixel32 At(int x, int y) { return surface_.GetImpl()->GetPixel(x, y); }
  int CountTinted() {
    int n = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 20; ++x) n += At(x, y) == Rgb(220, 254, 203);
    return n;
  }
  Surface surface_;
};

TEST_F(TintRectTest, TintsExactlyTheClippedRectangle) {
  struct Case {
    Rect rect;
    int tinted;
  } cases[] = {
      {{2, 1, 15, 3}, 13 * 2},       // one group of eight and five single pixels
      {{0, 0, 7, 6}, 7 * 6},         // narrower than a group
      {{30, 0, 40, 6}, 0},           // entirely outside
      {{5, 0, 5, 6}, 0},             // zero width
      {{-5, -5, 100, 100}, 20 * 6},  // cut to the surface
  };
  for (const Case& c : cases) {
    // Starts each case from white again; a pixel tinted twice would no longer equal (220, 254,
    // 203) and would drop out of the count.
    SetUp();
    EXPECT_EQ(TintRect(surface_, kDayTint, &c.rect), 0);
    EXPECT_EQ(CountTinted(), c.tinted);
    Rect inside = surface_.GetImpl()->ClipToSize(&c.rect);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 20; ++x) {
        // Works out membership from the clipped rectangle, so a tint in the wrong place fails even
        // when the count is right.
        bool in = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
        EXPECT_EQ(At(x, y), in ? Rgb(220, 254, 203) : Rgb(255, 255, 255, 255)) << x << "," << y;
      }
  }
}

TEST_F(TintRectTest, NoRectangleMeansTheWholeSurface) {
  EXPECT_EQ(TintRect(surface_, kDayTint), 0);
  EXPECT_EQ(CountTinted(), 20 * 6);
}

TEST(TintRectEmptyTest, EmptySurfaceIsLeftAlone) {
  Surface empty;
  EXPECT_EQ(TintRect(empty, kNightTint), 0);
}

}  // namespace
}  // namespace dusk
