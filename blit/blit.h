// Blitting: what this folder offers. The two SurfaceImpl variants, portable
// and packed, and the clipping and stepping that every blit shares (members
// of SurfaceImpl, declared with it).
#pragma once

#include "blit/surface_impl_mmx.h"
#include "blit/surface_impl_plain.h"
#include "surface/surface.h"
