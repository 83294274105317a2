// BltDisplaced: an unscaled copy in which every destination pixel shows the
// source pixel its map entry points to. Entries that point outside the source
// surface are clamped to its nearest edge pixel, so the picture's border
// repeats instead of leaving holes and nothing outside the source is read.
#include <algorithm>

#include "dusk/effects/effects.h"

namespace dusk {

std::int32_t SurfaceImpl::BltDisplaced(const Surface& src, const DisplacementMap& map,
                                       std::int32_t x, std::int32_t y, const Rect* srcRect,
                                       const Rect* clip) {
  const SurfaceImpl* source = src.GetImpl();
  if (source == nullptr) return 0;
  const Rect whole = source->SizeRect();
  const Rect& shown = srcRect ? *srcRect : whole;
  // The map must have an entry for every pixel the blit can show.
  if (std::int64_t{map.Width()} < std::int64_t{shown.right} - shown.left ||
      std::int64_t{map.Height()} < std::int64_t{shown.bottom} - shown.top) {
    return -2;
  }
  if (ClipBlt(src, x, y, srcRect, nullptr, clip) != 0) return 0;
  const BltState& state = GetBltState();
  const Rect& d = state.dstRect;
  const std::int64_t maxX = whole.right - 1, maxY = whole.bottom - 1;
  Pixel32* const* dstRows = RowTable();
  Pixel32* const* srcRows = source->RowTable();
  const DisplacementMap::Entry* const* mapRows = map.GetRows();
  for (std::int32_t dy = d.top; dy < d.bottom; ++dy) {
    const std::int64_t sy = std::int64_t{state.srcRect.top} + (dy - d.top);
    // The map stays aligned with the source rectangle however it was clipped.
    const DisplacementMap::Entry* entry =
        mapRows[std::int64_t{dy} - y] + (std::int64_t{d.left} - x);
    Pixel32* out = dstRows[dy] + d.left;
    std::int64_t sx = state.srcRect.left;
    for (std::int32_t n = d.right - d.left; n > 0; --n, ++entry, ++out, ++sx) {
      const std::int64_t tx = std::clamp<std::int64_t>(sx + entry->dx, 0, maxX);
      const std::int64_t ty = std::clamp<std::int64_t>(sy + entry->dy, 0, maxY);
      *out = srcRows[ty][tx];
    }
  }
  return 0;
}

}  // namespace dusk
