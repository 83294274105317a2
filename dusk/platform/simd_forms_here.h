// Which targets the including folder has vector forms for. dusk_simd_sources
// (cmake/DuskSimd.cmake) defines DUSK_SIMD_<TARGET> for the sources of a
// folder that builds a form for TARGET, so the answer differs from folder to
// folder: it has internal linkage, and only a family's dispatch file, never a
// header of its own, includes it.
#pragma once

#include <iterator>

#include "dusk/platform/cpu.h"

namespace dusk {
namespace {

// Indexed by SimdTarget.
constexpr bool kSimdFormsHere[] = {
    true,  // portable
#if defined(DUSK_SIMD_MMX)
    true,
#else
    false,
#endif
#if defined(DUSK_SIMD_SSE2)
    true,
#else
    false,
#endif
#if defined(DUSK_SIMD_AVX2)
    true,
#else
    false,
#endif
};
static_assert(std::size(kSimdFormsHere) == std::size(kSimdTargets));

// Whether this folder has a form for target; a family's "built" list for BestSimdOf.
bool SimdFormHere(SimdTarget target) { return kSimdFormsHere[static_cast<int>(target)]; }

}  // namespace
}  // namespace dusk
