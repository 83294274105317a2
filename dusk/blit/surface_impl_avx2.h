// The AVX2 form of the packed family, defined in surface_impl_avx2.cpp, the
// one file of this folder built with -mavx2 (only where DUSK_AVX2_FORMS is
// set). Call it only when platform::HasAvx2().
#pragma once

#include <memory>

#include "dusk/surface/surface_impl.h"

namespace dusk::blit {

// A SurfaceImplMmx whose blits and colour passes use eight-pixel registers;
// null when there is no memory.
std::unique_ptr<SurfaceImpl> CreateSurfaceImplAvx2();

}  // namespace dusk::blit
