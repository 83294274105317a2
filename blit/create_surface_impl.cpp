#include "blit/blit.h"
#include "platform/alloc.h"

namespace dusk {

// The packed family is built where SSE2 is (every x86-64 processor). Elsewhere
// CpuLevel reports a level without MMX, and the portable family serves
// every level.
std::unique_ptr<SurfaceImpl> CreateSurfaceImpl(std::int32_t cpuLevel) {
#if defined(__SSE2__)
  if (cpuLevel >= 3) return platform::TryMake<SurfaceImplMmx>();
#else
  (void)cpuLevel;
#endif
  return platform::TryMake<SurfaceImplPlain>();
}

}  // namespace dusk
