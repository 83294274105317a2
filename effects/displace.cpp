/*
 * Returns 0 for every displacement blit, reading neither surface, map nor rectangles.
 */
#include "effects/effects.h"

namespace dusk {

std::int32_t SurfaceImpl::BltDisplaced(const Surface&, const DisplacementMap&, std::int32_t,
                                       std::int32_t, const Rect*, const Rect*) {
  return 0;
}

}  // namespace dusk
