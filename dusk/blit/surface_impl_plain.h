/// \file
/// SurfaceImplPlain: the blit family computed with portable 32-bit integer arithmetic.
#pragma once

#include "dusk/blit/surface_impl_family.h"

namespace dusk {

/// \cond
// Defined, and the family instantiated, in surface_impl_plain.cpp.
struct PlainRules;
extern template class SurfaceImplFamily<PlainRules>;
/// \endcond

/// The blit family computed with portable 32-bit integer arithmetic, chosen
/// on processors without MMX (CpuLevel 1 and 2) and on every processor
/// other than x86.
class SurfaceImplPlain final : public SurfaceImplFamily<PlainRules> {};

}  // namespace dusk
