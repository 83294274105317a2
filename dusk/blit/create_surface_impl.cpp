#include "dusk/blit/blit.h"
#include "dusk/platform/alloc.h"

namespace dusk {

// The packed family is built for x86 (SSE2 or MMX form). Elsewhere
// CpuLevel reports a level without MMX, and the portable family serves
// every level.
std::unique_ptr<SurfaceImpl> CreateSurfaceImpl(std::int32_t cpuLevel) {
#if defined(__MMX__)
  if (cpuLevel >= 3) return platform::TryMake<SurfaceImplMmx>();
#else
  (void)cpuLevel;
#endif
  return platform::TryMake<SurfaceImplPlain>();
}

}  // namespace dusk
