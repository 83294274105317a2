/*
 * Answers all six quad blits with 0, reading neither the source, the corners nor the rectangles,
 * so the destination keeps its pixels.
 */
#include "effects/effects.h"

namespace dusk {

std::int32_t SurfaceImpl::QuadBltKeyed(const Surface&, const std::array<Point, 4>&,
                                       const std::array<Point, 4>&, const Rect*, std::uint8_t) {
  return 0;
}
// A rectangle takes the place of the first corner array; it is never dereferenced, so null also
// gives 0.
std::int32_t SurfaceImpl::QuadBltKeyedFromRect(const Surface&, const Rect*,
                                               const std::array<Point, 4>&, const Rect*) {
  return 0;
}
// Here the rectangle replaces the second corner array instead, and null again gives 0.
std::int32_t SurfaceImpl::QuadBltKeyedToRect(const Surface&, const std::array<Point, 4>&,
                                             const Rect*, const Rect*) {
  return 0;
}
std::int32_t SurfaceImpl::QuadBlt(const Surface&, const std::array<Point, 4>&,
                                  const std::array<Point, 4>&, const Rect*, std::uint8_t) {
  return 0;
}
std::int32_t SurfaceImpl::QuadBltFromRect(const Surface&, const Rect*,
                                          const std::array<Point, 4>&, const Rect*) {
  return 0;
}
std::int32_t SurfaceImpl::QuadBltToRect(const Surface&, const std::array<Point, 4>&, const Rect*,
                                        const Rect*) {
  return 0;
}

}  // namespace dusk
