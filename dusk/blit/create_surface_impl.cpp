#include "dusk/blit/blit.h"
#include "dusk/base/alloc.h"
#include "dusk/platform/cpu.h"

#if defined(DUSK_AVX2_FORMS)
#include "dusk/blit/surface_impl_avx2.h"
#endif

namespace dusk {

bool HasPackedForm(PackedForm form) {
  switch (form) {
    case PackedForm::kMmx:
#if defined(__MMX__) && !defined(__SSE2__)
      return CpuLevel() >= 3;
#else
      return false;
#endif
    case PackedForm::kSse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case PackedForm::kAvx2:
#if defined(DUSK_AVX2_FORMS)
      return platform::HasAvx2();
#else
      return false;
#endif
  }
  return false;
}

PackedForm BestPackedForm() {
  static const PackedForm best = HasPackedForm(PackedForm::kAvx2)   ? PackedForm::kAvx2
                                 : HasPackedForm(PackedForm::kSse2) ? PackedForm::kSse2
                                                                    : PackedForm::kMmx;
  return best;
}

std::unique_ptr<SurfaceImpl> CreatePackedSurfaceImpl(PackedForm form) {
  if (!HasPackedForm(form)) return nullptr;
#if defined(DUSK_AVX2_FORMS)
  if (form == PackedForm::kAvx2) return blit::CreateSurfaceImplAvx2();
#endif
#if defined(__MMX__)
  return platform::TryMake<SurfaceImplMmx>();
#else
  return nullptr;
#endif
}

// The packed family is built for x86 (AVX2, SSE2 or MMX form). Elsewhere
// CpuLevel reports a level without MMX, and the portable family serves
// every level. Levels 3 and 4 get the packed family whatever processor this
// is; the AVX2 form only where it runs.
std::unique_ptr<SurfaceImpl> CreateSurfaceImpl(std::int32_t cpuLevel) {
#if defined(__MMX__)
  if (cpuLevel >= 3) {
    if (BestPackedForm() == PackedForm::kAvx2) return CreatePackedSurfaceImpl(PackedForm::kAvx2);
    return platform::TryMake<SurfaceImplMmx>();
  }
#else
  (void)cpuLevel;
#endif
  return platform::TryMake<SurfaceImplPlain>();
}

}  // namespace dusk
