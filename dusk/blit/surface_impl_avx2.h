// The AVX2 form of the packed family, defined in surface_impl_avx2.cpp, the
// one file of this folder built with -mavx2 (only where the build has AVX2
// forms, DUSK_SIMD_AVX2). Call it only when SimdSupported(kAvx2).
#pragma once

#include <memory>

#include "dusk/surface/surface_impl.h"

namespace dusk::avx2 {

// A SurfaceImplMmx whose blits and colour passes use eight-pixel registers;
// null when there is no memory.
std::unique_ptr<SurfaceImpl> CreatePackedSurfaceImpl();

}  // namespace dusk::avx2
