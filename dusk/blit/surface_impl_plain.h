// SurfaceImplPlain: the blit family computed with portable 32-bit integer arithmetic.
#pragma once

#include "dusk/blit/surface_impl_family.h"

namespace dusk {

// Defined, and the family instantiated, in surface_impl_plain.cpp.
struct PlainRules;
extern template class SurfaceImplFamily<PlainRules>;

class SurfaceImplPlain final : public SurfaceImplFamily<PlainRules> {};

}  // namespace dusk
