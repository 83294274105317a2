/*
 * Returns 0 from both rotated blits whatever they are given: the five integers go unchecked,
 * neither rectangle is dereferenced, and no pixel changes.
 */
#include "effects/effects.h"

namespace dusk {

std::int32_t SurfaceImpl::RotateBltKeyed(const Surface&, const Rect*, std::int32_t, std::int32_t,
                                         std::int32_t, std::int32_t, std::int32_t, const Rect*) {
  return 0;
}
std::int32_t SurfaceImpl::RotateBlt(const Surface&, const Rect*, std::int32_t, std::int32_t,
                                    std::int32_t, std::int32_t, std::int32_t, const Rect*) {
  return 0;
}

}  // namespace dusk
