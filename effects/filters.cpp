/*
 * Gives each filter call a constant result without touching pixels: 1 from Blur, 0 from the rest.
 */
#include "effects/effects.h"

namespace dusk {

std::int32_t SurfaceImpl::Blur(const Rect*) { return 1; }
std::int32_t SurfaceImpl::Mosaic(std::int32_t, const Rect*) { return 0; }
std::int32_t SurfaceImpl::Invert(const Rect*) { return 0; }
std::int32_t SurfaceImpl::Brightness(std::int32_t, const Rect*) { return 0; }

}  // namespace dusk
