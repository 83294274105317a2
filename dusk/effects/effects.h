/// \file
/// Surface effects: what this folder offers. The alpha-channel operations,
/// quad-mapped, rotated and displacement blits and the filters are members of
/// SurfaceImpl (dusk/surface/surface_impl.h); this header adds DisplacementMap,
/// the gray tint (dusk/effects/gray_tint.h) and the area-averaging scale down
/// (dusk/effects/scale_down.h).
///
/// Where the operations go beyond their basic contract:
/// - Quad-mapped blits: a clip reaching outside the destination is cut to it.
///   Coordinates are held in 64 bits with 20 fraction bits, so within
///   -2048..2047 results are those of the 12.20 format and beyond it nothing
///   wraps; a quad with a coordinate beyond +-2^30 draws nothing. Any nonzero
///   spanMode acts as 1.
/// - RotateBlt, RotateBltKeyed: an anchor other than 0-4 returns -2 and draws
///   nothing; the scale is taken as it comes.
/// - BltDisplaced: map entries pointing outside the source surface are clamped
///   to its nearest edge pixel; a map with fewer columns or rows than the
///   source rectangle returns -2 and draws nothing.
/// - Blur returns 3, changing nothing, when its row buffer cannot be had.
/// - Mosaic refuses block sizes below 1 with -2.
/// - Brightness holds each channel to 0..255 for rates outside 0..256.
#pragma once

#include "dusk/effects/displacement_map.h"
#include "dusk/effects/gray_tint.h"
#include "dusk/effects/scale_down.h"
#include "dusk/surface/surface.h"
