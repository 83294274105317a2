/// \file
/// Blitting: what this folder offers. The two SurfaceImpl variants, portable
/// (SurfaceImplPlain) and packed (SurfaceImplMmx), and the clipping and
/// stepping that every blit shares (ClipBlt and ClipBltMirror, members of
/// SurfaceImpl, declared with it).
///
/// Rules a caller can rely on beyond the per-operation results:
/// - A blit draws nothing (its clipping step gives 1) when the source has no
///   implementation or no pixels, when srcRect is empty or reaches outside the
///   source surface, and when the stretch size is zero or negative.
/// - A mirrored stretch to more than twice the source's width (height)
///   repeats the rectangle's leftmost column (bottom row) for the last
///   destination pixels; nothing outside the rectangle is read.
/// - Blitting a surface onto itself with overlapping areas gives results
///   that depend on the variant, except for unscaled Blt: in both, each row
///   moves as with memmove, top row first (rows already written are read as
///   they now are).
#pragma once

#include "dusk/blit/surface_impl_mmx.h"
#include "dusk/blit/surface_impl_plain.h"
#include "dusk/surface/surface.h"
