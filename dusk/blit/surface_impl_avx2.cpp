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
#include "dusk/platform/alloc.h"

namespace dusk::blit {
namespace {

struct Avx2Rules {
  using Vec = packed::Vec256;

  static constexpr packed::Copy<Vec> kCopy{};
  static constexpr packed::Rgb<Vec> kRgb{};
  static constexpr packed::KeepAlpha<Vec> kKeepAlpha{};
  static constexpr packed::HalfRule<Vec> kHalf{};
  static constexpr packed::Add<Vec> kAdd{};
  static constexpr packed::Sub<Vec> kSub{};
  static constexpr packed::Alpha<Vec> kAlpha{};
  using Blend = packed::Blend<Vec>;
  using AlphaBlend = packed::AlphaBlend<Vec>;
  template <class Rule>
  using Keyed = packed::Keyed<Vec, Rule>;
  template <class Rule>
  using KeyedRgb = packed::KeyedRgb<Vec, Rule>;
  template <bool kMirror, class Rule>
  using Row = packed::PackedRow<kMirror, Vec, Rule>;
  template <class Rule>
  using Stepped = packed::SteppedRow<Vec, Rule>;
  static constexpr MoveRow<Vec> kMove{};

  static packed::Weights16<Vec> WeightsOf(std::uint32_t m) { return packed::WeightsOf<Vec>(m); }
  template <class Rule>
  static void ColorRow(Pixel32* d, std::int32_t w, std::uint32_t color, Rule rule) {
    packed::ColorRow<Vec>(d, w, color, rule);
  }
  static void Finish() {}
};

class SurfaceImplAvx2 final : public SurfaceImplFamily<Avx2Rules, SurfaceImplMmx> {};

}  // namespace

std::unique_ptr<SurfaceImpl> CreateSurfaceImplAvx2() {
  return platform::TryMake<SurfaceImplAvx2>();
}

}  // namespace dusk::blit
