/*
 * Hands out a surface's pixels in place, without copying, as a non-owning span whose row length is
 * converted from bytes to pixels.
 */
#include "viewer_pixels.h"

namespace viewer {

SurfacePixels PixelsOf(dusk::Surface& surface) {
  dusk::SurfaceImpl* impl = surface.GetImpl();
  if (impl == nullptr || impl->GetPixels() == nullptr) return {};
  SurfacePixels p;
  impl->GetSize(p.width, p.height);
  p.stride = impl->BytesPerRow() / static_cast<std::int32_t>(sizeof(dusk::Pixel32));
  p.pixels = {impl->GetPixels(), static_cast<std::size_t>(p.height) * p.stride};
  return p;
}

}  // namespace viewer
