// The members of SurfaceImplFamily. Include this only from the .cpp that
// instantiates a family, after defining its Rules, which names:
// - the stateless rules kCopy, kRgb, kKeepAlpha, kHalf, kAdd, kSub, kAlpha;
// - the rule types Blend {dst, src} with its WeightsOf(multiplier),
//   AlphaBlend {tables}, and Keyed<Rule> and KeyedRgb<Rule> {key, rule};
// - Row<kMirror, Rule> {rule}, a row as blit::Walk takes it;
// - kMove, the row of an unscaled Blt (blit/row_move.h);
// - ColorRow(d, w, color, rule), for AddColor and SubColor;
// - Finish(), run after every blit and colour pass.
#pragma once

#include "dusk/blit/alpha_blend_tables.h"
#include "dusk/blit/surface_impl_family.h"
#include "dusk/blit/walk.h"

namespace dusk {

template <class Rules>
template <bool kMirror, class Rule>
auto SurfaceImplFamily<Rules>::RowOf(Rule rule) {
  return typename Rules::template Row<kMirror, Rule>{rule};
}

template <class Rules>
template <class Rule>
auto SurfaceImplFamily<Rules>::Keyed(const Surface& src, Rule rule) {
  return typename Rules::template Keyed<Rule>{blit::KeyOf(src), rule};
}

template <class Rules>
template <class Rule>
auto SurfaceImplFamily<Rules>::KeyedRgb(const Surface& src, Rule rule) {
  return typename Rules::template KeyedRgb<Rule>{blit::KeyOf(src), rule};
}

template <class Rules>
auto SurfaceImplFamily<Rules>::Blend(std::uint32_t dstMul, std::uint32_t srcMul) {
  return typename Rules::Blend{Rules::WeightsOf(dstMul), Rules::WeightsOf(srcMul)};
}

template <class Rules>
template <bool kMirror, class Row, class Span>
std::int32_t SurfaceImplFamily<Rules>::Run(const Surface& src, std::int32_t x, std::int32_t y,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip, const Row& row, const Span& span) {
  const std::int32_t r = blit::Run<kMirror>(*this, src, x, y, srcRect, dstSize, clip, row, span);
  Rules::Finish();
  return r;
}

// Stepped rows go through the normal row: Walk has gathered their source
// pixels in destination order already.
template <class Rules>
template <bool kMirror, class Rule>
std::int32_t SurfaceImplFamily<Rules>::Draw(const Surface& src, std::int32_t x, std::int32_t y,
                                            const Rect* srcRect, const Size* dstSize,
                                            const Rect* clip, Rule rule) {
  return Run<kMirror>(src, x, y, srcRect, dstSize, clip, RowOf<kMirror>(rule),
                      RowOf<kNormal>(rule));
}

template <class Rules>
template <bool kMirror>
std::int32_t SurfaceImplFamily<Rules>::DrawAlphaBlend(const Surface& src, std::int32_t x,
                                                      std::int32_t y, std::uint32_t dstMul,
                                                      std::uint32_t srcMul, const Rect* srcRect,
                                                      const Size* dstSize, const Rect* clip) {
  blit::AlphaBlendTables tables;
  blit::BuildAlphaBlendTables(dstMul, srcMul, tables);
  return Draw<kMirror>(src, x, y, srcRect, dstSize, clip, typename Rules::AlphaBlend{&tables});
}

template <class Rules>
template <class Rule>
std::int32_t SurfaceImplFamily<Rules>::DrawColor(std::uint32_t color, const Rect* rect, Rule rule) {
  Rect r;
  if (!blit::ColorRect(*this, rect, r)) return 1;
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    Rules::ColorRow(RowTable()[y] + r.left, r.right - r.left, color, rule);
  }
  Rules::Finish();
  return 0;
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeyed(const Surface& src, std::int32_t x, std::int32_t y,
                                                const Rect* srcRect, const Size* dstSize,
                                                const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kCopy));
}

// Unscaled rows are one move each (overlapping rows of a surface blitted
// onto itself move as with memmove, in both variants); stepped rows copy the
// gathered pixels with the family's own row.
template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::Blt(const Surface& src, std::int32_t x, std::int32_t y,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip) {
  return Run<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kMove,
                      RowOf<kNormal>(Rules::kCopy));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeyedHalf(const Surface& src, std::int32_t x,
                                                    std::int32_t y, const Rect* srcRect,
                                                    const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kHalf));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltHalf(const Surface& src, std::int32_t x, std::int32_t y,
                                               const Rect* srcRect, const Size* dstSize,
                                               const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kHalf);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeyedBlend(const Surface& src, std::int32_t x,
                                                     std::int32_t y, std::uint32_t dstMul,
                                                     std::uint32_t srcMul, const Rect* srcRect,
                                                     const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Keyed(src, Blend(dstMul, srcMul)));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                                std::uint32_t dstMul, std::uint32_t srcMul,
                                                const Rect* srcRect, const Size* dstSize,
                                                const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Blend(dstMul, srcMul));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeyedAdd(const Surface& src, std::int32_t x,
                                                   std::int32_t y, const Rect* srcRect,
                                                   const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kAdd));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltAdd(const Surface& src, std::int32_t x, std::int32_t y,
                                              const Rect* srcRect, const Size* dstSize,
                                              const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kAdd);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeyedSub(const Surface& src, std::int32_t x,
                                                   std::int32_t y, const Rect* srcRect,
                                                   const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kSub));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltSub(const Surface& src, std::int32_t x, std::int32_t y,
                                              const Rect* srcRect, const Size* dstSize,
                                              const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kSub);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeyedRgb(const Surface& src, std::int32_t x,
                                                   std::int32_t y, const Rect* srcRect,
                                                   const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, KeyedRgb(src, Rules::kRgb));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltRgb(const Surface& src, std::int32_t x, std::int32_t y,
                                              const Rect* srcRect, const Size* dstSize,
                                              const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kRgb);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltAlphaBlend(const Surface& src, std::int32_t x,
                                                     std::int32_t y, std::uint32_t dstMul,
                                                     std::uint32_t srcMul, const Rect* srcRect,
                                                     const Size* dstSize, const Rect* clip) {
  return DrawAlphaBlend<kNormal>(src, x, y, dstMul, srcMul, srcRect, dstSize, clip);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                                const Rect* srcRect, const Size* dstSize,
                                                const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kAlpha);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeyedKeepAlpha(const Surface& src, std::int32_t x,
                                                         std::int32_t y, const Rect* srcRect,
                                                         const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kKeepAlpha));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeepAlpha(const Surface& src, std::int32_t x,
                                                    std::int32_t y, const Rect* srcRect,
                                                    const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kKeepAlpha);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeyedMirror(const Surface& src, std::int32_t x,
                                                      std::int32_t y, const Rect* srcRect,
                                                      const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kCopy));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                                 const Rect* srcRect, const Size* dstSize,
                                                 const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Rules::kCopy);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeyedHalfMirror(const Surface& src, std::int32_t x,
                                                          std::int32_t y, const Rect* srcRect,
                                                          const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kHalf));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltHalfMirror(const Surface& src, std::int32_t x,
                                                     std::int32_t y, const Rect* srcRect,
                                                     const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Rules::kHalf);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeyedBlendMirror(const Surface& src, std::int32_t x,
                                                           std::int32_t y, std::uint32_t dstMul,
                                                           std::uint32_t srcMul,
                                                           const Rect* srcRect, const Size* dstSize,
                                                           const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Keyed(src, Blend(dstMul, srcMul)));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltBlendMirror(const Surface& src, std::int32_t x,
                                                      std::int32_t y, std::uint32_t dstMul,
                                                      std::uint32_t srcMul, const Rect* srcRect,
                                                      const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Blend(dstMul, srcMul));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeyedAddMirror(const Surface& src, std::int32_t x,
                                                         std::int32_t y, const Rect* srcRect,
                                                         const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kAdd));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltAddMirror(const Surface& src, std::int32_t x,
                                                    std::int32_t y, const Rect* srcRect,
                                                    const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Rules::kAdd);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeyedSubMirror(const Surface& src, std::int32_t x,
                                                         std::int32_t y, const Rect* srcRect,
                                                         const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kSub));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltSubMirror(const Surface& src, std::int32_t x,
                                                    std::int32_t y, const Rect* srcRect,
                                                    const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Rules::kSub);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeyedRgbMirror(const Surface& src, std::int32_t x,
                                                         std::int32_t y, const Rect* srcRect,
                                                         const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, KeyedRgb(src, Rules::kRgb));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltRgbMirror(const Surface& src, std::int32_t x,
                                                    std::int32_t y, const Rect* srcRect,
                                                    const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Rules::kRgb);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltAlphaBlendMirror(const Surface& src, std::int32_t x,
                                                           std::int32_t y, std::uint32_t dstMul,
                                                           std::uint32_t srcMul,
                                                           const Rect* srcRect, const Size* dstSize,
                                                           const Rect* clip) {
  return DrawAlphaBlend<kMirrored>(src, x, y, dstMul, srcMul, srcRect, dstSize, clip);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltAlphaMirror(const Surface& src, std::int32_t x,
                                                      std::int32_t y, const Rect* srcRect,
                                                      const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Rules::kAlpha);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeyedKeepAlphaMirror(const Surface& src, std::int32_t x,
                                                               std::int32_t y, const Rect* srcRect,
                                                               const Size* dstSize,
                                                               const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kKeepAlpha));
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::BltKeepAlphaMirror(const Surface& src, std::int32_t x,
                                                          std::int32_t y, const Rect* srcRect,
                                                          const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Rules::kKeepAlpha);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::AddColor(std::uint32_t color, const Rect* rect) {
  return DrawColor(color, rect, Rules::kAdd);
}

template <class Rules>
std::int32_t SurfaceImplFamily<Rules>::SubColor(std::uint32_t color, const Rect* rect) {
  return DrawColor(color, rect, Rules::kSub);
}

}  // namespace dusk
