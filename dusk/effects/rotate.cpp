// Rotated and scaled blits: four corners turned with the cosine table, drawn
// by the quad-mapped blit of the family. An anchor other than 0-4 is refused
// with -2 (nothing drawn), as every anchored operation of the surfaces does.
#include <optional>

#include "dusk/effects/effects.h"
#include "dusk/effects/rotate_corners.h"
#include "dusk/effects/saturate.h"

namespace dusk {
namespace {

std::optional<std::array<Point, 4>> Corners(const Surface& src, const Rect* srcRect, std::int32_t x,
                                            std::int32_t y, std::int32_t angle, std::int32_t scale,
                                            std::int32_t anchor) {
  std::int32_t w = 0, h = 0;
  if (srcRect) {
    w = effects::SaturateToInt32(std::int64_t{srcRect->right} - srcRect->left);
    h = effects::SaturateToInt32(std::int64_t{srcRect->bottom} - srcRect->top);
  } else {
    src.GetSize(w, h);
  }
  return effects::RotatedCorners(w, h, x, y, angle, scale, static_cast<std::uint32_t>(anchor));
}

}  // namespace

std::int32_t SurfaceImpl::RotateBltKeyed(const Surface& src, const Rect* srcRect, std::int32_t x,
                                         std::int32_t y, std::int32_t angle, std::int32_t scale,
                                         std::int32_t anchor, const Rect* clip) {
  const auto corners = Corners(src, srcRect, x, y, angle, scale, anchor);
  if (!corners) return -2;
  return QuadBltKeyedFromRect(src, srcRect, *corners, clip);
}

std::int32_t SurfaceImpl::RotateBlt(const Surface& src, const Rect* srcRect, std::int32_t x,
                                    std::int32_t y, std::int32_t angle, std::int32_t scale,
                                    std::int32_t anchor, const Rect* clip) {
  const auto corners = Corners(src, srcRect, x, y, angle, scale, anchor);
  if (!corners) return -2;
  return QuadBltFromRect(src, srcRect, *corners, clip);
}

}  // namespace dusk
