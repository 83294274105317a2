// ScaleDownArea against the area rule computed pixel by pixel in two
// dimensions (tests/support/area_average.h).
#include "dusk/effects/scale_down.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/area_average.h"
#include "tests/support/test_surfaces.h"

namespace dusk {
namespace {

// The picture depends only on the size and the seed, so a failure repeats on the next run. One
// 32-bit output fills all four channels, alpha included.
void FillRandom(Surface& s, std::int32_t width, std::int32_t height, std::uint32_t seed) {
  std::mt19937 random(seed);  // its raw outputs are the same everywhere
  testing::Fill(s, width, height, [&](std::int32_t, std::int32_t) { return Pixel32(random()); });
}

// Compares the rectangle at of dst with the reference average of part, passing j and l relative to
// the rectangle's corner. A mismatch ends this function only; the calling test carries on.
void ExpectReference(const Surface& dst, const Rect& at, const Surface& src, const Rect& part) {
  const std::int32_t dx = at.right - at.left;
  const std::int32_t dy = at.bottom - at.top;
  for (std::int32_t l = 0; l < dy; ++l) {
    for (std::int32_t j = 0; j < dx; ++j) {
      ASSERT_EQ(testing::At(dst, at.left + j, at.top + l),
                testing::AreaAverage(src, part, dx, dy, j, l))
          << "pixel " << j << ", " << l;
    }
  }
}

TEST(ScaleDownAreaTest, EveryPixelIsTheAverageOfTheAreaItCovers) {
  const struct {
    std::int32_t sx, sy, dx, dy;
    // A white channel sums to 255 x sx x sy over a destination that is one pixel: 16843010 x 255 =
    // 4294967550, just past 2^32.
    bool white;  // every channel 255: the largest sums
  } cases[] = {
      {1, 1, 1, 1, false},
      {1, 7, 1, 3, false},
      {7, 1, 3, 1, false},
      {7, 7, 3, 3, false},
      {7, 5, 3, 2, false},
      {13, 11, 5, 4, false},
      {5, 4, 5, 4, false},
      {9, 9, 9, 4, false},
      {9, 9, 2, 9, false},
      {641, 479, 160, 120, false},
      {1920, 1080, 160, 90, false},
      {4096, 3, 5, 1, false},
      {3, 4096, 1, 7, false},
      {4099, 2, 4099, 1, false},
      // Sums past 32 bits: a row of more than 2^32 / 255 pixels, and a
      // surface of that many.
      {16843010, 1, 1, 1, true},
      {4200, 4200, 3, 2, true},
  };
  // Advances for each random case, so every one gets its own picture; inserting a case changes the
  // pictures of those after it.
  std::uint32_t seed = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sx << "x" << c.sy << " -> " << c.dx << "x" << c.dy);
    Surface src;
    if (c.white) {
      testing::Fill(src, c.sx, c.sy, [](std::int32_t, std::int32_t) { return 0xFFFFFFFFu; });
    } else {
      FillRandom(src, c.sx, c.sy, seed++);
    }
    Surface dst;
    // The destination must exist first, as an empty one is refused with -2.
    ASSERT_EQ(dst.Create(c.dx, c.dy), 0);
    const Rect all{0, 0, c.dx, c.dy};
    ASSERT_EQ(ScaleDownArea(dst, all, src), 0);
    // The average of equal pixels is that pixel: (255 T + T / 2) / T is 255, so no reference is
    // needed.
    if (c.white) {
      EXPECT_EQ(testing::Pixels(dst), std::vector<Pixel32>(std::size_t(c.dx) * c.dy, 0xFFFFFFFFu));
    } else {
      ExpectReference(dst, all, src, {0, 0, c.sx, c.sy});
    }
  }
}

TEST(ScaleDownAreaTest, HalvesRoundUp) {
  Surface src, dst;
  // Blue 0 and 1, green 1 and 2, red 254 and 255, alpha 255 and 0.
  testing::Fill(src, 2, 1,
                [](std::int32_t x, std::int32_t) { return x == 0 ? 0xFFFE0100u : 0x00FF0201u; });
  ASSERT_EQ(dst.Create(1, 1), 0);
  // Both source pixels weigh 1 and T = 2, so a channel is (sum + 1) / 2: blue 2 / 2 = 1, green 4 /
  // 2 = 2, red 510 / 2 = 255, alpha 256 / 2 = 128.
  ASSERT_EQ(ScaleDownArea(dst, {0, 0, 1, 1}, src), 0);
  EXPECT_EQ(testing::At(dst, 0, 0), 0x80FF0201u);
}

TEST(ScaleDownAreaTest, ReadsOnlyThePartAndWritesOnlyTheRectangle) {
  Surface src, dst;
  FillRandom(src, 40, 30, 99);
  testing::Fill(dst, 20, 12, testing::Tag);
  // Neither 31 / 11 nor 21 / 8 is whole, so source pixels are shared between neighbouring
  // destination pixels inside the part, while its outer edges must take in nothing from beyond.
  const Rect part{3, 5, 34, 26};  // 31 x 21
  const Rect at{6, 2, 17, 10};    // 11 x 8
  ASSERT_EQ(ScaleDownArea(dst, at, src, &part), 0);
  ExpectReference(dst, at, src, part);
  // Every pixel outside the rectangle must still hold the tag it was filled with; right and bottom
  // are exclusive.
  for (std::int32_t y = 0; y < 12; ++y) {
    for (std::int32_t x = 0; x < 20; ++x) {
      if (x >= at.left && x < at.right && y >= at.top && y < at.bottom) continue;
      ASSERT_EQ(testing::At(dst, x, y), testing::Tag(x, y)) << x << ", " << y;
    }
  }
}

TEST(ScaleDownAreaTest, RefusesWhatItCannotDoAndDrawsNothing) {
  Surface src, dst, empty;
  FillRandom(src, 8, 6, 5);
  testing::Fill(dst, 10, 10, testing::Tag);
  const std::vector<Pixel32> before = testing::Pixels(dst);
  const struct {
    const char* what;
    Rect at;
    // The size limit is that of the part, not the surface: a width of 5 fits the source's 8 but
    // not the 4 of a part from 2 to 6.
    Rect part;
  } cases[] = {
      {"wider than the source", {0, 0, 9, 3}, {0, 0, 8, 6}},
      {"taller than the source", {0, 0, 4, 7}, {0, 0, 8, 6}},
      {"wider than the part", {0, 0, 5, 3}, {2, 0, 6, 6}},
      {"an empty destination", {3, 3, 3, 5}, {0, 0, 8, 6}},
      {"an empty part", {0, 0, 1, 1}, {4, 2, 4, 6}},
      {"a destination past the surface", {7, 7, 11, 9}, {0, 0, 8, 6}},
      {"a destination before the surface", {-1, 0, 2, 2}, {0, 0, 8, 6}},
      {"a part past the surface", {0, 0, 2, 2}, {4, 2, 9, 6}},
      {"a part before the surface", {0, 0, 2, 2}, {0, -1, 8, 6}},
  };
  // All cases share one destination, compared with the same snapshot after each call.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScaleDownArea(dst, c.at, src, &c.part), -2);
    EXPECT_EQ(testing::Pixels(dst), before);
  }
  // A surface that was never created is refused in either role, even with a valid rectangle for
  // the other.
  EXPECT_EQ(ScaleDownArea(dst, {0, 0, 1, 1}, empty), -2);
  EXPECT_EQ(ScaleDownArea(empty, {0, 0, 1, 1}, src), -2);
  EXPECT_EQ(testing::Pixels(dst), before);
}

}  // namespace
}  // namespace dusk
