// SurfaceImplMmx: the blit family computed with packed arithmetic, the same
// results as SurfaceImplPlain except for the documented alpha and BltAlpha
// differences. Its operations are built for x86: SSE2 where it is, MMX
// otherwise. On x86-64 a wider form derives from it (CreatePackedSurfaceImpl
// in blit.h), so every form is a SurfaceImplMmx.
#pragma once

#include "dusk/blit/surface_impl_family.h"

namespace dusk {

// Defined, and the family instantiated, in surface_impl_mmx.cpp.
struct PackedRules;
extern template class SurfaceImplFamily<PackedRules>;

class SurfaceImplMmx : public SurfaceImplFamily<PackedRules> {
 public:
  // Out of line, so that files built with wider instruction flags, which
  // construct the wider forms, never emit a copy of their own.
  SurfaceImplMmx();
  ~SurfaceImplMmx() override;
};

}  // namespace dusk
