/// \file
/// The value types every folder shares: pixels, rectangles, sizes, points.
#pragma once

#include <cstdint>

/// Everything of the library: surfaces, blits, effects, files, the batch engine.
namespace dusk {

/// One pixel 0xAARRGGBB: blue in bits 0-7, green 8-15, red 16-23, alpha 24-31.
using Pixel32 = std::uint32_t;

/// A rectangle of pixels: left and top inclusive, right and bottom exclusive.
///
/// Empty when left >= right or top >= bottom. Operations that take an
/// optional rectangle take a pointer; null means the whole surface. The
/// layout is the platform's RECT.
struct Rect {
  std::int32_t left = 0;    ///< First column inside.
  std::int32_t top = 0;     ///< First row inside.
  std::int32_t right = 0;   ///< First column past the right edge.
  std::int32_t bottom = 0;  ///< First row past the bottom edge.

  /// True when the rectangle holds no pixel.
  constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
  /// Equal when all four edges are.
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

/// A width and a height: the stretch size of the blits.
struct Size {
  std::int32_t width = 0;   ///< Columns.
  std::int32_t height = 0;  ///< Rows.
  /// Equal when both sides are.
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

/// A pixel position, x to the right and y down from the top-left corner.
struct Point {
  std::int32_t x = 0;  ///< Column.
  std::int32_t y = 0;  ///< Row.
  /// Equal when both coordinates are.
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

}  // namespace dusk
