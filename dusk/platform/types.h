// The value types every folder shares: pixels, rectangles, sizes, points.
#pragma once

#include <cstdint>

namespace dusk {

// One pixel 0xAARRGGBB: blue in bits 0-7, green 8-15, red 16-23, alpha 24-31.
using Pixel32 = std::uint32_t;

// Left and top inclusive, right and bottom exclusive; empty when
// left >= right or top >= bottom. The layout is the platform's RECT.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

}  // namespace dusk
