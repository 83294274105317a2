// Area averaging in two passes that keep every sum whole: each source row is
// summed across into the destination's columns, and those sums, weighted by
// the row's overlap, add up down the destination row before the one division.
// Rounding only once gives exactly the two-dimensional rule.
#include "dusk/effects/scale_down.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "dusk/base/alloc.h"

namespace dusk {
namespace {

constexpr std::size_t kChannels = 4;

bool Inside(const Rect& r, const Rect& bounds) {
  return !r.IsEmpty() && r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right &&
         r.bottom <= bounds.bottom;
}

// The weights of one axis scaled from s to d: destination pixel j takes
// source pixels first[j] .. first[j] + count[j] - 1 with the weights from
// weights[offset[j]] on.
struct Axis {
  std::unique_ptr<std::uint32_t[]> first;
  std::unique_ptr<std::uint32_t[]> count;
  std::unique_ptr<std::uint32_t[]> offset;
  std::unique_ptr<std::uint32_t[]> weights;

  bool Make(std::uint32_t s, std::uint32_t d) {
    first = platform::TryAllocArray<std::uint32_t>(d);
    count = platform::TryAllocArray<std::uint32_t>(d);
    offset = platform::TryAllocArray<std::uint32_t>(d);
    // A destination pixel meets at most s / d + 2 source pixels; all of them
    // together at most s + d - 1.
    weights = platform::TryAllocArray<std::uint32_t>(std::size_t{s} + d);
    if (!first || !count || !offset || !weights) return false;
    std::uint32_t next = 0;
    for (std::uint32_t j = 0; j < d; ++j) {
      const std::uint64_t from = std::uint64_t{j} * s;
      const std::uint64_t to = from + s;
      const std::uint64_t i0 = from / d;
      const std::uint64_t i1 = (to + d - 1) / d;
      first[j] = static_cast<std::uint32_t>(i0);
      count[j] = static_cast<std::uint32_t>(i1 - i0);
      offset[j] = next;
      for (std::uint64_t i = i0; i < i1; ++i) {
        const std::uint64_t lo = std::max(i * d, from);
        const std::uint64_t hi = std::min((i + 1) * d, to);
        weights[next++] = static_cast<std::uint32_t>(hi - lo);
      }
    }
    return true;
  }
};

// sums[4 j + c] = the weighted sum of channel c of row across destination
// column j.
void SumAcross(const Pixel32* row, const Axis& x, std::uint32_t d, std::uint64_t* sums) {
  for (std::uint32_t j = 0; j < d; ++j) {
    const Pixel32* p = row + x.first[j];
    const std::uint32_t* w = &x.weights[x.offset[j]];
    std::uint64_t b = 0, g = 0, r = 0, a = 0;
    for (std::uint32_t n = 0; n < x.count[j]; ++n) {
      const std::uint64_t weight = w[n];
      b += weight * (p[n] & 0xFF);
      g += weight * ((p[n] >> 8) & 0xFF);
      r += weight * ((p[n] >> 16) & 0xFF);
      a += weight * (p[n] >> 24);
    }
    sums[kChannels * j] = b;
    sums[kChannels * j + 1] = g;
    sums[kChannels * j + 2] = r;
    sums[kChannels * j + 3] = a;
  }
}

}  // namespace

std::int32_t ScaleDownArea(Surface& dst, const Rect& dstRect, const Surface& src,
                           const Rect* srcRect) {
  const SurfaceImpl* from = src.GetImpl();
  SurfaceImpl* to = dst.GetImpl();
  if (from == nullptr || to == nullptr || from->GetPixels() == nullptr ||
      to->GetPixels() == nullptr) {
    return -2;
  }
  const Rect part = srcRect != nullptr ? *srcRect : from->SizeRect();
  if (!Inside(part, from->SizeRect()) || !Inside(dstRect, to->SizeRect())) return -2;
  const auto sx = static_cast<std::uint32_t>(part.right - part.left);
  const auto sy = static_cast<std::uint32_t>(part.bottom - part.top);
  const auto dx = static_cast<std::uint32_t>(dstRect.right - dstRect.left);
  const auto dy = static_cast<std::uint32_t>(dstRect.bottom - dstRect.top);
  if (dx > sx || dy > sy) return -2;

  Axis x;
  const auto across = platform::TryAllocArray<std::uint64_t>(kChannels * dx);
  const auto down = platform::TryAllocArray<std::uint64_t>(kChannels * dx);
  if (!x.Make(sx, dx) || !across || !down) return 3;
  const std::uint64_t total = std::uint64_t{sx} * sy;
  const Pixel32* const* rows = from->RowTable();
  Pixel32* const* out = to->RowTable();
  for (std::uint32_t l = 0; l < dy; ++l) {
    std::fill(down.get(), down.get() + kChannels * dx, std::uint64_t{0});
    const std::uint64_t top = std::uint64_t{l} * sy;
    const std::uint64_t bottom = top + sy;
    for (std::uint64_t k = top / dy; k < (bottom + dy - 1) / dy; ++k) {
      const std::uint64_t weight = std::min((k + 1) * dy, bottom) - std::max(k * dy, top);
      SumAcross(rows[part.top + k] + part.left, x, dx, across.get());
      for (std::size_t n = 0; n < kChannels * dx; ++n) down[n] += weight * across[n];
    }
    Pixel32* row = out[dstRect.top + l] + dstRect.left;
    for (std::uint32_t j = 0; j < dx; ++j) {
      const std::uint64_t* s = &down[kChannels * j];
      Pixel32 p = 0;
      for (std::size_t c = 0; c < kChannels; ++c) {
        p |= static_cast<Pixel32>((s[c] + total / 2) / total) << (8 * c);
      }
      row[j] = p;
    }
  }
  return 0;
}

}  // namespace dusk
