#include "surface/surface.h"

namespace dusk {

std::int32_t SurfaceImpl::Load(std::string, bool) {
  Release();
  return 1;
}

std::int32_t SurfaceImpl::Save(std::string, const Rect*) const { return 0; }

}  // namespace dusk
