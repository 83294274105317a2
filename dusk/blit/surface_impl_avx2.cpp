// The packed family over Vec256. This file is built with -mavx2, so nothing
// it defines may be shared with the rest of the program: the linker could
// pick this file's copy of a shared inline function and run AVX2
// instructions on a processor without them. Its rules therefore live in an
// unnamed namespace, which makes every instantiation of the family and of
// the walk over them local to this file, and SurfaceImplMmx's constructor
// and destructor are defined out of line, in its own file.
#include "dusk/blit/surface_impl_avx2.h"

#include "dusk/blit/packed_avx2.h"
#include "dusk/blit/packed_rules.h"
#include "dusk/blit/row_move.h"
#include "dusk/blit/surface_impl_family_inl.h"
#include "dusk/blit/surface_impl_mmx.h"
#include "dusk/base/alloc.h"

namespace dusk::blit {
namespace {

struct Avx2Rules : packed::RulesOf<packed::Vec256, MoveRow<packed::Vec256>> {};

class SurfaceImplAvx2 final : public SurfaceImplFamily<Avx2Rules, SurfaceImplMmx> {};

}  // namespace

std::unique_ptr<SurfaceImpl> CreateSurfaceImplAvx2() {
  return platform::TryMake<SurfaceImplAvx2>();
}

}  // namespace dusk::blit
