/*
 * Answers four alpha-channel calls with constants and touches no pixel: 1 where a source surface
 * is passed, 0 where none is.
 */
#include "effects/effects.h"

namespace dusk {

std::int32_t SurfaceImpl::AlphaRamp(const Surface&, std::int32_t, std::int32_t, std::int32_t,
                                    std::int32_t, const Rect*) {
  return 1;
}
std::int32_t SurfaceImpl::AlphaFromSurface(const Surface&, std::int32_t, const Rect*) { return 1; }
std::int32_t SurfaceImpl::ScaleAlpha(std::int32_t, const Rect*) { return 0; }
std::int32_t SurfaceImpl::InvertAlpha(const Rect*) { return 0; }

}  // namespace dusk
