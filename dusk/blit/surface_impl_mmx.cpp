#include "dusk/blit/surface_impl_mmx.h"

#if defined(__MMX__)

#include "dusk/blit/packed_rules.h"
#include "dusk/blit/row_move.h"
#include "dusk/blit/surface_impl_family_inl.h"
#if defined(__SSE2__)
#include "dusk/platform/vec_sse2.h"
#else
#include "dusk/platform/vec_mmx.h"
#endif

namespace dusk {

// The widest form this build has: SSE2 wherever it is, MMX otherwise. Rows
// move with the portable family's 32-byte blocks (two SSE2 registers each),
// which outran a loop of single registers; the 32-bit target's library move
// outruns MMX.
#if defined(__SSE2__)
struct PackedRules : packed::RulesOf<sse2::Vec128, blit::PortableMoveRow> {};
#else
struct PackedRules : packed::RulesOf<mmx::Vec64, blit::PortableMoveRow> {};
#endif

template class SurfaceImplFamily<PackedRules>;

SurfaceImplMmx::SurfaceImplMmx() = default;
SurfaceImplMmx::~SurfaceImplMmx() = default;

}  // namespace dusk

#endif  // defined(__MMX__)
