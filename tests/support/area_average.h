// The area-averaging rule computed pixel by pixel in two dimensions, straight
// from the overlaps of the source and destination pixels: the reference of
// ScaleDownArea and of the pictures scaled with it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "dusk/base/types.h"
#include "dusk/surface/surface.h"

namespace dusk::testing {

// The length of the overlap of source pixel i ([i d, (i + 1) d)) and
// destination pixel j ([j s, (j + 1) s)); 0 when they do not meet.
inline std::int64_t Overlap(std::int64_t i, std::int64_t j, std::int64_t s, std::int64_t d) {
  return std::max<std::int64_t>(0, std::min((i + 1) * d, (j + 1) * s) - std::max(i * d, j * s));
}

// The destination pixel (j, l) of part of src scaled to dx x dy: every
// source pixel near it weighted by the product of its two overlaps, the
// sum of each channel divided by sx x sy to the nearest, halves up.
inline Pixel32 AreaAverage(const Surface& src, const Rect& part, std::int64_t dx, std::int64_t dy,
                           std::int64_t j, std::int64_t l) {
  const std::int64_t sx = part.right - part.left;
  const std::int64_t sy = part.bottom - part.top;
  std::uint64_t sums[4] = {};
  // A window a pixel wider than the covered span on each side; the
  // overlaps outside the span are 0.
  const std::int64_t i0 = std::max<std::int64_t>(0, j * sx / dx - 1);
  const std::int64_t i1 = std::min(sx, (j + 1) * sx / dx + 2);
  const std::int64_t k0 = std::max<std::int64_t>(0, l * sy / dy - 1);
  const std::int64_t k1 = std::min(sy, (l + 1) * sy / dy + 2);
  const Pixel32* const* rows = src.GetImpl()->RowTable();
  for (std::int64_t k = k0; k < k1; ++k) {
    for (std::int64_t i = i0; i < i1; ++i) {
      const auto weight = static_cast<std::uint64_t>(Overlap(i, j, sx, dx) * Overlap(k, l, sy, dy));
      const Pixel32 p = rows[part.top + k][part.left + i];
      for (int c = 0; c < 4; ++c) sums[c] += weight * ((p >> (8 * c)) & 0xFF);
    }
  }
  const auto total = static_cast<std::uint64_t>(sx * sy);
  Pixel32 out = 0;
  for (int c = 0; c < 4; ++c) out |= static_cast<Pixel32>((sums[c] + total / 2) / total) << (8 * c);
  return out;
}

}  // namespace dusk::testing
