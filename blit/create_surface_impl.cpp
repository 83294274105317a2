#include "blit/blit.h"
#include "platform/alloc.h"

namespace dusk {

std::unique_ptr<SurfaceImpl> CreateSurfaceImpl(std::int32_t cpuLevel) {
  if (cpuLevel >= 3) return platform::TryMake<SurfaceImplMmx>();
  return platform::TryMake<SurfaceImplPlain>();
}

}  // namespace dusk
