#include "dusk/base/alloc.h"
#include "dusk/blit/blit.h"
#include "dusk/platform/cpu.h"

#if defined(DUSK_SIMD_AVX2)
#include "dusk/blit/surface_impl_avx2.h"
#endif

namespace dusk {
namespace {

// The packed forms of this build: SurfaceImplMmx's own (SSE2, or MMX in
// builds without SSE2) and the wider ones of their own files.
bool Built(SimdTarget form) {
  switch (form) {
    case SimdTarget::kPortable:
      return true;
    case SimdTarget::kMmx:
#if defined(__MMX__) && !defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case SimdTarget::kSse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case SimdTarget::kAvx2:
#if defined(DUSK_SIMD_AVX2)
      return true;
#else
      return false;
#endif
  }
  return false;
}

}  // namespace

bool HasPackedForm(SimdTarget form) {
  return form != SimdTarget::kPortable && Built(form) && SimdSupported(form);
}

SimdTarget BestPackedForm() {
  static const SimdTarget best = BestSimdOf(Built);
  return best;
}

std::unique_ptr<SurfaceImpl> CreatePackedSurfaceImpl(SimdTarget form) {
  if (!HasPackedForm(form)) return nullptr;
#if defined(DUSK_SIMD_AVX2)
  if (form == SimdTarget::kAvx2) return avx2::CreatePackedSurfaceImpl();
#endif
#if defined(__MMX__)
  return platform::TryMake<SurfaceImplMmx>();
#else
  return nullptr;
#endif
}

// Levels 3 and 4 get the packed family in its best form, and the portable
// family when there is none (processors other than x86, or DUSK_SIMD).
std::unique_ptr<SurfaceImpl> CreateSurfaceImpl(std::int32_t cpuLevel) {
  const SimdTarget form = cpuLevel >= 3 ? BestPackedForm() : SimdTarget::kPortable;
  if (form == SimdTarget::kPortable) return platform::TryMake<SurfaceImplPlain>();
  return CreatePackedSurfaceImpl(form);
}

}  // namespace dusk
