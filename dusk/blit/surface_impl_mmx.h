// SurfaceImplMmx: the blit family computed with packed arithmetic, the same
// results as SurfaceImplPlain except for the documented alpha and BltAlpha
// differences. Its operations are built for x86: SSE2 where it is, MMX
// otherwise.
#pragma once

#include "dusk/blit/surface_impl_family.h"

namespace dusk {

// Defined, and the family instantiated, in surface_impl_mmx.cpp.
struct PackedRules;
extern template class SurfaceImplFamily<PackedRules>;

class SurfaceImplMmx final : public SurfaceImplFamily<PackedRules> {};

}  // namespace dusk
