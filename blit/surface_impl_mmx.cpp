/*
 * Draws the packed family's blits by pairing a pixel rule with a row stepper and handing both to
 * the shared walk. Each public method only picks a rule, a direction and the rule's parameters;
 * Draw wraps the rule in a row, RunPacked runs the walk over the rows and then releases the vector
 * registers. Colour fills skip the walk, having no source, and loop over the destination rows
 * themselves. The vector width is settled at compile time through one alias, so the methods read
 * the same for SSE2 and MMX, and a build without MMX compiles none of this.
 */
#include "blit/surface_impl_mmx.h"

#if defined(__MMX__)

#include "blit/alpha_blend_tables.h"
#include "blit/packed_rules.h"
#include "blit/walk.h"
#if defined(__SSE2__)
#include "blit/packed_sse2.h"
#else
#include "blit/packed_mmx.h"
#endif

namespace dusk {
namespace {

using namespace blit;

// The widest form this build has: SSE2 wherever it is, MMX otherwise.
#if defined(__SSE2__)
using Vec = packed::Vec128;
#else
using Vec = packed::Vec64;
#endif

using Copy = packed::Copy<Vec>;
using Rgb = packed::Rgb<Vec>;
using KeepAlpha = packed::KeepAlpha<Vec>;
using HalfRule = packed::HalfRule<Vec>;
using Add = packed::Add<Vec>;
using Sub = packed::Sub<Vec>;
using Blend = packed::Blend<Vec>;
using Alpha = packed::Alpha<Vec>;
using AlphaBlend = packed::AlphaBlend<Vec>;
// Wraps another rule with a colour key. It is an aggregate filled as {key, inner rule}, so the
// inner braces at the call sites hold whatever the wrapped rule needs and stay empty for rules
// without parameters.
template <class Rule>
using Keyed = packed::Keyed<Vec, Rule>;
// A separate template from Keyed, used for the Rgb rule alone; the two keyed Rgb methods must name
// this one and not Keyed<Rgb>.
template <class Rule>
using KeyedRgb = packed::KeyedRgb<Vec, Rule>;
// The row stepper for a rule. Direction is a template parameter, so the normal and mirrored forms
// are separate instantiations and no row tests a flag for it.
template <bool kMirror, class Rule>
using PackedRow = packed::PackedRow<kMirror, Vec, Rule>;

// Fixes the vector type, which cannot be deduced from a plain 32-bit multiplier, so that call
// sites can write the weights inside a rule's braces.
packed::Weights16<Vec> WeightsOf(std::uint32_t m) { return packed::WeightsOf<Vec>(m); }

// The one route from the blits to the shared walk. Row is separate from Rule because the unkeyed
// copy brings its own row type, while the other blits build theirs from the rule. All source, size
// and clip arguments pass through untouched, so their null handling is the walk's.
template <bool kMirror, class Row, class Rule>
std::int32_t RunPacked(SurfaceImpl& dst, const Surface& src, std::int32_t x, std::int32_t y,
                       const Rect* srcRect, const Size* dstSize, const Rect* clip, const Row& row,
                       Rule rule) {
  // The second stepper is the unmirrored one even when kMirror is true. A mirrored Add, for
  // example, passes PackedRow<true, Add> as its row and PackedRow<false, Add> after it, so
  // Run<kMirror> has to account for direction wherever it uses the latter.
  const std::int32_t r =
      Run<kMirror>(dst, src, x, y, srcRect, dstSize, clip, row, PackedRow<false, Rule>{rule});
  // Must come after the last packed instruction and before returning: MMX registers overlay the
  // x87 floating-point registers, and floating-point code in the caller would go wrong without the
  // release. That is why the result is held in r instead of being returned straight from Run.
  Vec::Finish();
  return r;
}

// Uses the same rule twice, once inside a row stepper of the requested direction and once bare,
// from which RunPacked builds the unmirrored stepper. The rule is copied by value, so any key or
// weights it holds travel with it.
template <bool kMirror, class Rule>
std::int32_t Draw(SurfaceImpl& dst, const Surface& src, std::int32_t x, std::int32_t y,
                  const Rect* srcRect, const Size* dstSize, const Rect* clip, Rule rule) {
  return RunPacked<kMirror>(dst, src, x, y, srcRect, dstSize, clip, PackedRow<kMirror, Rule>{rule},
                            rule);
}

// Alpha blending works from tables made for this pair of multipliers, so both directions share
// this setup step before joining the common path.
template <bool kMirror>
std::int32_t DrawAlphaBlend(SurfaceImpl& dst, const Surface& src, std::int32_t x, std::int32_t y,
                            std::uint32_t dstMul, std::uint32_t srcMul, const Rect* srcRect,
                            const Size* dstSize, const Rect* clip) {
  // Lives on this stack frame and is built anew for each call, so concurrent blits share no table.
  // The rule keeps only a pointer to it, which holds good because Draw finishes before the frame
  // goes away; the rule must not be stored for later use.
  AlphaBlendTables tables;
  // Has to run before Draw, since the tables are declared without an initializer. It is paid once
  // per blit, even when clipping then leaves nothing to draw.
  BuildAlphaBlendTables(dstMul, srcMul, tables);
  return Draw<kMirror>(dst, src, x, y, srcRect, dstSize, clip, AlphaBlend{&tables});
}

// Applies a rule between one constant colour and a rectangle of the destination. Returns 1 when
// ColorRect finds no rectangle to work on, and 0 once the rows are done.
template <class Rule>
std::int32_t DrawColor(SurfaceImpl& dst, const Rect* rect, std::uint32_t color, Rule rule) {
  // Filled in by ColorRect, which also receives the caller's rect pointer as it came; the loop
  // below uses r only and never looks at rect.
  Rect r;
  // No row has been processed at this point, so this exit does not go through Finish.
  if (!ColorRect(dst, rect, r)) return 1;
  // Right and bottom are exclusive. With left 3, top 2, right 10 and bottom 5, rows 2, 3 and 4 are
  // each changed over 10 - 3 = 7 pixels, starting at column 3.
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    // The row's start is looked up in the row table for each y, so nothing here assumes that rows
    // follow one another in memory or in which order.
    packed::ColorRow<Vec>(dst.RowTable()[y] + r.left, r.right - r.left, color, rule);
  }
  // One release after the whole loop is enough, as the rows between use nothing but packed code.
  Vec::Finish();
  return 0;
}

// Names for the bool template argument, so that a method shows its direction where it calls Draw.
constexpr bool kNormal = false;
constexpr bool kMirrored = true;

}  // namespace

// The key is read from the source before the walk starts, so KeyOf is called even for a source
// that turns out to have nothing to draw.
std::int32_t SurfaceImplMmx::BltKeyed(const Surface& src, std::int32_t x, std::int32_t y,
                                      const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Copy>{KeyOf(src), {}});
}

// The only blit here with a row type of its own: an unkeyed, unmirrored copy is a straight move of
// pixels. Copy is still passed as the rule for the walk's second stepper, and the two must give
// the same pixels.
std::int32_t SurfaceImplMmx::Blt(const Surface& src, std::int32_t x, std::int32_t y,
                                 const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return RunPacked<kNormal>(*this, src, x, y, srcRect, dstSize, clip, MoveRow{}, Copy{});
}

std::int32_t SurfaceImplMmx::BltKeyedHalf(const Surface& src, std::int32_t x, std::int32_t y,
                                          const Rect* srcRect, const Size* dstSize,
                                          const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<HalfRule>{KeyOf(src), {}});
}

// Takes no multipliers, unlike BltBlend: the proportions belong to the rule.
std::int32_t SurfaceImplMmx::BltHalf(const Surface& src, std::int32_t x, std::int32_t y,
                                     const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, HalfRule{});
}

// The weights are given destination first, then source. Both have the same type, so swapping them
// would still compile and silently exchange the two roles.
std::int32_t SurfaceImplMmx::BltKeyedBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                           std::uint32_t dstMul, std::uint32_t srcMul,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip,
                       Keyed<Blend>{KeyOf(src), {WeightsOf(dstMul), WeightsOf(srcMul)}});
}

std::int32_t SurfaceImplMmx::BltBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                      std::uint32_t dstMul, std::uint32_t srcMul,
                                      const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip,
                       Blend{WeightsOf(dstMul), WeightsOf(srcMul)});
}

std::int32_t SurfaceImplMmx::BltKeyedAdd(const Surface& src, std::int32_t x, std::int32_t y,
                                         const Rect* srcRect, const Size* dstSize,
                                         const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Add>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltAdd(const Surface& src, std::int32_t x, std::int32_t y,
                                    const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Add{});
}

std::int32_t SurfaceImplMmx::BltKeyedSub(const Surface& src, std::int32_t x, std::int32_t y,
                                         const Rect* srcRect, const Size* dstSize,
                                         const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Sub>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltSub(const Surface& src, std::int32_t x, std::int32_t y,
                                    const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Sub{});
}

// Uses KeyedRgb where the other keyed blits use Keyed.
std::int32_t SurfaceImplMmx::BltKeyedRgb(const Surface& src, std::int32_t x, std::int32_t y,
                                         const Rect* srcRect, const Size* dstSize,
                                         const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, KeyedRgb<Rgb>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltRgb(const Surface& src, std::int32_t x, std::int32_t y,
                                    const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Rgb{});
}

// Multipliers go in as destination, then source, both plain 32-bit values, and that order has to
// hold down to the table builder.
std::int32_t SurfaceImplMmx::BltAlphaBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                           std::uint32_t dstMul, std::uint32_t srcMul,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip) {
  return DrawAlphaBlend<kNormal>(*this, src, x, y, dstMul, srcMul, srcRect, dstSize, clip);
}

// Takes neither key nor multipliers, so the rule has only the pixels themselves to work from.
std::int32_t SurfaceImplMmx::BltAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                      const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Alpha{});
}

std::int32_t SurfaceImplMmx::BltKeyedKeepAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                               const Rect* srcRect, const Size* dstSize,
                                               const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<KeepAlpha>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltKeepAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                          const Rect* srcRect, const Size* dstSize,
                                          const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, KeepAlpha{});
}

std::int32_t SurfaceImplMmx::BltKeyedMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                            const Rect* srcRect, const Size* dstSize,
                                            const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Copy>{KeyOf(src), {}});
}

// Goes through the packed row with the Copy rule, not MoveRow as in Blt, because pixels have to be
// written in reversed order.
std::int32_t SurfaceImplMmx::BltMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                       const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Copy{});
}

std::int32_t SurfaceImplMmx::BltKeyedHalfMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                                const Rect* srcRect, const Size* dstSize,
                                                const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Keyed<HalfRule>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltHalfMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, HalfRule{});
}

// Same key and weight order as BltKeyedBlend; only the direction differs, so a change to the
// rule's fields must be made in both.
std::int32_t SurfaceImplMmx::BltKeyedBlendMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                                 std::uint32_t dstMul, std::uint32_t srcMul,
                                                 const Rect* srcRect, const Size* dstSize,
                                                 const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip,
                         Keyed<Blend>{KeyOf(src), {WeightsOf(dstMul), WeightsOf(srcMul)}});
}

std::int32_t SurfaceImplMmx::BltBlendMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                            std::uint32_t dstMul, std::uint32_t srcMul,
                                            const Rect* srcRect, const Size* dstSize,
                                            const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip,
                         Blend{WeightsOf(dstMul), WeightsOf(srcMul)});
}

std::int32_t SurfaceImplMmx::BltKeyedAddMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                               const Rect* srcRect, const Size* dstSize,
                                               const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Add>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltAddMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                          const Rect* srcRect, const Size* dstSize,
                                          const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Add{});
}

std::int32_t SurfaceImplMmx::BltKeyedSubMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                               const Rect* srcRect, const Size* dstSize,
                                               const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Sub>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltSubMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                          const Rect* srcRect, const Size* dstSize,
                                          const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Sub{});
}

std::int32_t SurfaceImplMmx::BltKeyedRgbMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                               const Rect* srcRect, const Size* dstSize,
                                               const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, KeyedRgb<Rgb>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltRgbMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                          const Rect* srcRect, const Size* dstSize,
                                          const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Rgb{});
}

// Shares its table setup with BltAlphaBlend, so the two directions cannot drift apart in how
// multipliers become tables.
std::int32_t SurfaceImplMmx::BltAlphaBlendMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                                 std::uint32_t dstMul, std::uint32_t srcMul,
                                                 const Rect* srcRect, const Size* dstSize,
                                                 const Rect* clip) {
  return DrawAlphaBlend<kMirrored>(*this, src, x, y, dstMul, srcMul, srcRect, dstSize, clip);
}

std::int32_t SurfaceImplMmx::BltAlphaMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                            const Rect* srcRect, const Size* dstSize,
                                            const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Alpha{});
}

std::int32_t SurfaceImplMmx::BltKeyedKeepAlphaMirror(const Surface& src, std::int32_t x,
                                                     std::int32_t y, const Rect* srcRect,
                                                     const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip,
                         Keyed<KeepAlpha>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltKeepAlphaMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                                const Rect* srcRect, const Size* dstSize,
                                                const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, KeepAlpha{});
}

// Runs the same Add rule as BltAdd, with the constant colour in place of source pixels. DrawColor
// takes the rectangle before the colour, the reverse of this method's parameters.
std::int32_t SurfaceImplMmx::AddColor(std::uint32_t color, const Rect* rect) {
  return DrawColor(*this, rect, color, Add{});
}

// Counterpart of AddColor with the Sub rule, and with the same results: 1 if there is no rectangle
// to work on, otherwise 0.
std::int32_t SurfaceImplMmx::SubColor(std::uint32_t color, const Rect* rect) {
  return DrawColor(*this, rect, color, Sub{});
}

}  // namespace dusk

#endif  // defined(__MMX__)
