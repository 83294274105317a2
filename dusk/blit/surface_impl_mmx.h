/// \file
/// SurfaceImplMmx: the blit family computed with packed arithmetic, the same
/// results as SurfaceImplPlain except for the documented alpha and BltAlpha
/// differences. Its operations are built for x86: SSE2 where it is, MMX
/// otherwise. On x86-64 a wider AVX2 form derives from it
/// (CreatePackedSurfaceImpl in blit.h), so every form is a SurfaceImplMmx.
#pragma once

#include "dusk/blit/surface_impl_family.h"

namespace dusk {

/// \cond
// Defined, and the family instantiated, in surface_impl_mmx.cpp.
struct PackedRules;
extern template class SurfaceImplFamily<PackedRules>;
/// \endcond

/// The blit family computed with packed arithmetic, chosen on processors with
/// MMX (CpuLevel 3 and 4), in the vector instructions of the processor (MMX
/// on 32-bit x86, wider ones on x86-64).
///
/// Its results are those of SurfaceImplPlain except in the alpha byte of the
/// add, subtract and blend operations (saturated or blended rather than
/// wrapped or 0) and in BltAlpha's destination weight (256 - a rather than
/// 255 - a), as DUSK_BLIT_FAMILY documents for each.
class SurfaceImplMmx : public SurfaceImplFamily<PackedRules> {
 public:
  /// Out of line, so that files built with wider instruction flags, which
  /// construct the wider forms, never emit a copy of their own.
  SurfaceImplMmx();
  ~SurfaceImplMmx() override;
};

}  // namespace dusk
