// Blur: a four-neighbour average with weights 4 (centre), 1 (each
// neighbour; 2 for the one neighbour of an edge column), on whole 32-bit
// words. Masking the low three bits of every channel before the weighted sum
// keeps the channels from carrying into each other, so the sum shifted right
// by 3 is the per-channel average for pixels with alpha 0.
#include <cstdint>

#include "dusk/base/alloc.h"
#include "dusk/effects/effects.h"

namespace dusk {
namespace {

constexpr std::uint32_t kWeight4Mask = 0x3FF8F8F8u;
constexpr std::uint32_t kWeight2Mask = 0x7FF8F8F8u;
constexpr std::uint32_t kWeight1Mask = 0xFFF8F8F8u;

inline Pixel32 Average(Pixel32 centre, Pixel32 side1, Pixel32 side2, Pixel32 up, Pixel32 down) {
  return ((centre & kWeight4Mask) * 4 + (side1 & kWeight1Mask) + (side2 & kWeight1Mask) +
          (up & kWeight1Mask) + (down & kWeight1Mask)) >>
         3;
}

inline Pixel32 AverageEdge(Pixel32 centre, Pixel32 side, Pixel32 up, Pixel32 down) {
  return ((centre & kWeight4Mask) * 4 + (side & kWeight2Mask) * 2 + (up & kWeight1Mask) +
          (down & kWeight1Mask)) >>
         3;
}

// Filters row y (w pixels) from the unfiltered rows above, at and below it,
// writing the previous row's result (held in buffer) back one row behind.
// The four rows are distinct, which lets the interior loop run vectorised.
void FilterRow(Pixel32* __restrict up, const Pixel32* __restrict row,
               const Pixel32* __restrict down, Pixel32* __restrict buffer, std::int32_t w) {
  const std::int32_t last = w - 1;
  const Pixel32 first = AverageEdge(row[0], row[1], up[0], down[0]);
  up[0] = buffer[0];
  buffer[0] = first;
  for (std::int32_t x = 1; x < last; ++x) {
    const Pixel32 value = Average(row[x], row[x - 1], row[x + 1], up[x], down[x]);
    up[x] = buffer[x];
    buffer[x] = value;
  }
  const Pixel32 end = AverageEdge(row[last], row[last - 1], up[last], down[last]);
  up[last] = buffer[last];
  buffer[last] = end;
}

}  // namespace

std::int32_t SurfaceImpl::Blur(const Rect* rect) {
  const Rect r = ClipToSize(rect);
  if (r.IsEmpty()) return 1;
  const std::int32_t w = r.right - r.left;
  if (w < 4 || r.bottom - r.top < 4) return 2;
  auto buffer = platform::TryAllocArray<Pixel32>(static_cast<std::size_t>(w));
  if (!buffer) return 3;
  Pixel32* const* rows = RowTable();
  const Pixel32* top = rows[r.top] + r.left;
  for (std::int32_t x = 0; x < w; ++x) buffer[x] = top[x];
  for (std::int32_t y = r.top + 1; y < r.bottom - 1; ++y) {
    FilterRow(rows[y - 1] + r.left, rows[y] + r.left, rows[y + 1] + r.left, buffer.get(), w);
  }
  // The bottom row takes the last filtered row as well.
  for (std::int32_t y : {r.bottom - 2, r.bottom - 1}) {
    Pixel32* row = rows[y] + r.left;
    for (std::int32_t x = 0; x < w; ++x) row[x] = buffer[x];
  }
  return 0;
}

}  // namespace dusk
