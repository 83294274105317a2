// Row-by-row visiting of a clipped rectangle, shared by the in-place effects.
#pragma once

#include <cstdint>

#include "dusk/base/types.h"
#include "dusk/surface/surface_impl.h"

namespace dusk::effects {

// Calls f(pixel) for every pixel of r, rows top to bottom, each left to right.
// r must lie inside the surface (ClipToSize).
template <typename F>
void ForEachPixel(SurfaceImpl& surface, const Rect& r, F f) {
  if (r.IsEmpty()) return;
  Pixel32* const* rows = surface.RowTable();
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    Pixel32* p = rows[y] + r.left;
    for (std::int32_t n = r.right - r.left; n > 0; --n, ++p) f(*p);
  }
}

// As ForEachPixel, with the pixel at the same place of a source of the same
// size: f(destination pixel, source pixel).
template <typename F>
void ForEachPixelPair(SurfaceImpl& dst, const SurfaceImpl& src, const Rect& r, F f) {
  if (r.IsEmpty()) return;
  Pixel32* const* dstRows = dst.RowTable();
  Pixel32* const* srcRows = src.RowTable();
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    Pixel32* d = dstRows[y] + r.left;
    const Pixel32* s = srcRows[y] + r.left;
    for (std::int32_t n = r.right - r.left; n > 0; --n, ++d, ++s) f(*d, *s);
  }
}

}  // namespace dusk::effects
