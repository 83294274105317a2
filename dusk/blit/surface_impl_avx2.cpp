// The packed family over Vec256, built with -mavx2. Everything this file
// defines is in dusk::avx2, or in templates instantiated over its types, so
// no other object can pick up a copy with AVX2 instructions
// (cmake/check_simd_symbols.sh); SurfaceImplMmx's constructor and
// destructor are defined out of line, in its own file, for the same reason.
#include "dusk/blit/surface_impl_avx2.h"

#include "dusk/base/alloc.h"
#include "dusk/blit/packed_rules.h"
#include "dusk/blit/row_move.h"
#include "dusk/blit/surface_impl_family_inl.h"
#include "dusk/blit/surface_impl_mmx.h"
#include "dusk/platform/vec_avx2.h"

namespace dusk::avx2 {
namespace {

struct Avx2Rules : packed::RulesOf<Vec256, blit::MoveRow<Vec256>> {};

class SurfaceImplAvx2 final : public SurfaceImplFamily<Avx2Rules, SurfaceImplMmx> {};

}  // namespace

std::unique_ptr<SurfaceImpl> CreatePackedSurfaceImpl() {
  return platform::TryMake<SurfaceImplAvx2>();
}

}  // namespace dusk::avx2
