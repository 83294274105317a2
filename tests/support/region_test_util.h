// Test helpers for region decoders: the rectangles to ask for, and a region
// held against the whole picture, decoded by the loader and cut.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "dusk/base/types.h"
#include "dusk/image/codecs/region.h"

namespace dusk::testing {

inline std::string Describe(const Rect& r) {
  std::ostringstream out;
  out << '(' << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ')';
  return out.str();
}

// Rectangles for a picture of width x height: smaller than, equal to and
// larger than it, at offsets, partly outside it, and wholly outside it or
// empty in themselves.
inline std::vector<Rect> RegionRects(std::int32_t width, std::int32_t height) {
  return {
      {0, 0, 5, 4},
      {0, 0, width, height},
      {1, 2, 4, 7},
      {-2, -1, 3, 2},
      {width - 2, height - 3, width + 4, height + 4},
      {0, height / 2, width, height / 2 + 1},
      {width, 0, width + 3, 3},
      {0, height, 3, height + 2},
      {-5, -5, -1, -1},
      {2, 1, 2, 5},
      {4, 4, 1, 1},
  };
}

// The region asked for with wanted is the whole picture (width x height,
// top row first, words as loaded) cut to wanted: the right size and shown
// rectangle, pixels only when it holds some, each word equal.
inline void ExpectRegionIsCrop(const codecs::RegionPixels& region,
                               const std::vector<Pixel32>& whole, std::int32_t width,
                               std::int32_t height, const Rect& wanted, const std::string& what) {
  SCOPED_TRACE(what + " " + Describe(wanted));
  EXPECT_EQ(region.pictureWidth, width);
  EXPECT_EQ(region.pictureHeight, height);
  const Rect cut{std::max(wanted.left, 0), std::max(wanted.top, 0), std::min(wanted.right, width),
                 std::min(wanted.bottom, height)};
  if (cut.IsEmpty()) {
    EXPECT_TRUE(region.shown.IsEmpty());
    EXPECT_EQ(region.pixels, nullptr);
    return;
  }
  ASSERT_EQ(region.shown, cut);
  ASSERT_NE(region.pixels, nullptr);
  const std::int32_t w = cut.right - cut.left;
  std::vector<Pixel32> got, expected;
  for (std::int32_t y = cut.top; y < cut.bottom; ++y) {
    for (std::int32_t x = cut.left; x < cut.right; ++x) {
      expected.push_back(whole[std::size_t(y) * width + x]);
      got.push_back(region.pixels[std::size_t(y - cut.top) * w + (x - cut.left)]);
    }
  }
  EXPECT_EQ(got, expected);
}

}  // namespace dusk::testing
