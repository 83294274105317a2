// Surface effects: what this folder offers. The alpha-channel operations,
// quad-mapped, rotated and displacement blits and the filters are members of
// SurfaceImpl (surface/surface_impl.h); this header adds DisplacementMap.
#pragma once

#include "effects/displacement_map.h"
#include "surface/surface.h"
