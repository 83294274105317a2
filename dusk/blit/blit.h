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

#include <memory>

#include "dusk/blit/surface_impl_mmx.h"
#include "dusk/blit/surface_impl_plain.h"
#include "dusk/platform/cpu.h"
#include "dusk/surface/surface.h"

namespace dusk {

/// Whether the packed family has a form for \p form in this build and
/// SimdSupported(form): SSE2 and AVX2 on x86-64, MMX on 32-bit x86. All of
/// them give the same results, bit for bit; they differ in how many pixels a
/// register holds. The portable target is SurfaceImplPlain, not a packed form.
bool HasPackedForm(SimdTarget form);

/// The widest form here up to BestSimd(), chosen once per process: the one
/// CreateSurfaceImpl gives CPU levels 3 and 4. kPortable when there is none
/// (DUSK_SIMD=portable, or processors other than x86), which gives those
/// levels SurfaceImplPlain.
SimdTarget BestPackedForm();

/// A SurfaceImplMmx computing with \p form, for comparing the forms in one
/// process; null when HasPackedForm(form) is false or there is no memory.
/// A SurfaceImplMmx constructed directly has the build's own form: SSE2, or
/// MMX in builds without SSE2.
std::unique_ptr<SurfaceImpl> CreatePackedSurfaceImpl(SimdTarget form);

}  // namespace dusk
