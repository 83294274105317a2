#include "dusk/blit/surface_impl_mmx.h"

#if defined(__MMX__)

#include "dusk/blit/packed_rules.h"
#include "dusk/blit/row_move.h"
#include "dusk/blit/surface_impl_family_inl.h"
#if defined(__SSE2__)
#include "dusk/blit/packed_sse2.h"
#else
#include "dusk/blit/packed_mmx.h"
#endif

namespace dusk {

struct PackedRules {
  // The widest form this build has: SSE2 wherever it is, MMX otherwise.
#if defined(__SSE2__)
  using Vec = packed::Vec128;
#else
  using Vec = packed::Vec64;
#endif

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
  // The portable family's move: its 32-byte blocks (two SSE2 registers
  // each) outran a loop of single registers, and the 32-bit target's
  // library move outruns MMX.
  static constexpr blit::PortableMoveRow kMove{};

  static packed::Weights16<Vec> WeightsOf(std::uint32_t m) { return packed::WeightsOf<Vec>(m); }
  template <class Rule>
  static void ColorRow(Pixel32* d, std::int32_t w, std::uint32_t color, Rule rule) {
    packed::ColorRow<Vec>(d, w, color, rule);
  }
  // MMX hands its registers back to the floating-point unit.
  static void Finish() { Vec::Finish(); }
};

template class SurfaceImplFamily<PackedRules>;

SurfaceImplMmx::SurfaceImplMmx() = default;
SurfaceImplMmx::~SurfaceImplMmx() = default;

}  // namespace dusk

#endif  // defined(__MMX__)
