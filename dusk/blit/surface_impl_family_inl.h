// The members of SurfaceImplFamily. Include this only from the .cpp that
// instantiates a family, after defining its Rules, which names:
// - the stateless rules kCopy, kRgb, kKeepAlpha, kHalf, kAdd, kSub, kAlpha;
// - the rule types Blend {dst, src} with its WeightsOf(multiplier),
//   AlphaBlend {tables}, and Keyed<Rule> and KeyedRgb<Rule> {key, rule};
// - Row<kMirror, Rule> {rule}, an unscaled row as blit::Walk takes it, and
//   Stepped<Rule> {rule}, a stepped one;
// - kMove, the row of an unscaled Blt (blit/row_move.h);
// - ColorRow(d, w, color, rule), for AddColor and SubColor;
// - Finish(), run after every blit and colour pass.
#pragma once

#include "dusk/blit/alpha_blend_tables.h"
#include "dusk/blit/surface_impl_family.h"
#include "dusk/blit/walk.h"

namespace dusk {

template <class Rules, class Base>
template <bool kMirror, class Rule>
auto SurfaceImplFamily<Rules, Base>::RowOf(Rule rule) {
  return typename Rules::template Row<kMirror, Rule>{rule};
}

template <class Rules, class Base>
template <class Rule>
auto SurfaceImplFamily<Rules, Base>::SteppedOf(Rule rule) {
  return typename Rules::template Stepped<Rule>{rule};
}

template <class Rules, class Base>
template <class Rule>
auto SurfaceImplFamily<Rules, Base>::Keyed(const Surface& src, Rule rule) {
  return typename Rules::template Keyed<Rule>{blit::KeyOf(src), rule};
}

template <class Rules, class Base>
template <class Rule>
auto SurfaceImplFamily<Rules, Base>::KeyedRgb(const Surface& src, Rule rule) {
  return typename Rules::template KeyedRgb<Rule>{blit::KeyOf(src), rule};
}

template <class Rules, class Base>
auto SurfaceImplFamily<Rules, Base>::Blend(std::uint32_t dstMul, std::uint32_t srcMul) {
  return typename Rules::Blend{Rules::WeightsOf(dstMul), Rules::WeightsOf(srcMul)};
}

template <class Rules, class Base>
template <bool kMirror, class Row, class Span>
std::int32_t SurfaceImplFamily<Rules, Base>::Run(const Surface& src, std::int32_t x, std::int32_t y,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip, const Row& row, const Span& span) {
  const std::int32_t r = blit::Run<kMirror>(*this, src, x, y, srcRect, dstSize, clip, row, span);
  Rules::Finish();
  return r;
}

// Stepped rows read their columns in destination order, mirrored or not.
template <class Rules, class Base>
template <bool kMirror, class Rule>
std::int32_t SurfaceImplFamily<Rules, Base>::Draw(const Surface& src, std::int32_t x, std::int32_t y,
                                            const Rect* srcRect, const Size* dstSize,
                                            const Rect* clip, Rule rule) {
  return Run<kMirror>(src, x, y, srcRect, dstSize, clip, RowOf<kMirror>(rule),
                      SteppedOf(rule));
}

template <class Rules, class Base>
template <bool kMirror>
std::int32_t SurfaceImplFamily<Rules, Base>::DrawAlphaBlend(const Surface& src, std::int32_t x,
                                                      std::int32_t y, std::uint32_t dstMul,
                                                      std::uint32_t srcMul, const Rect* srcRect,
                                                      const Size* dstSize, const Rect* clip) {
  blit::AlphaBlendTables tables;
  blit::BuildAlphaBlendTables(dstMul, srcMul, tables);
  return Draw<kMirror>(src, x, y, srcRect, dstSize, clip, typename Rules::AlphaBlend{&tables});
}

template <class Rules, class Base>
template <class Rule>
std::int32_t SurfaceImplFamily<Rules, Base>::DrawColor(std::uint32_t color, const Rect* rect, Rule rule) {
  Rect r;
  if (!blit::ColorRect(*this, rect, r)) return 1;
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    Rules::ColorRow(this->RowTable()[y] + r.left, r.right - r.left, color, rule);
  }
  Rules::Finish();
  return 0;
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeyed(const Surface& src, std::int32_t x, std::int32_t y,
                                                const Rect* srcRect, const Size* dstSize,
                                                const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kCopy));
}

// Unscaled rows are one move each (overlapping rows of a surface blitted
// onto itself move as with memmove, in both variants); stepped rows copy
// with the family's own stepped row.
template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::Blt(const Surface& src, std::int32_t x, std::int32_t y,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip) {
  return Run<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kMove,
                      SteppedOf(Rules::kCopy));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeyedHalf(const Surface& src, std::int32_t x,
                                                    std::int32_t y, const Rect* srcRect,
                                                    const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kHalf));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltHalf(const Surface& src, std::int32_t x, std::int32_t y,
                                               const Rect* srcRect, const Size* dstSize,
                                               const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kHalf);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeyedBlend(const Surface& src, std::int32_t x,
                                                     std::int32_t y, std::uint32_t dstMul,
                                                     std::uint32_t srcMul, const Rect* srcRect,
                                                     const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Keyed(src, Blend(dstMul, srcMul)));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                                std::uint32_t dstMul, std::uint32_t srcMul,
                                                const Rect* srcRect, const Size* dstSize,
                                                const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Blend(dstMul, srcMul));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeyedAdd(const Surface& src, std::int32_t x,
                                                   std::int32_t y, const Rect* srcRect,
                                                   const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kAdd));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltAdd(const Surface& src, std::int32_t x, std::int32_t y,
                                              const Rect* srcRect, const Size* dstSize,
                                              const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kAdd);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeyedSub(const Surface& src, std::int32_t x,
                                                   std::int32_t y, const Rect* srcRect,
                                                   const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kSub));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltSub(const Surface& src, std::int32_t x, std::int32_t y,
                                              const Rect* srcRect, const Size* dstSize,
                                              const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kSub);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeyedRgb(const Surface& src, std::int32_t x,
                                                   std::int32_t y, const Rect* srcRect,
                                                   const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, KeyedRgb(src, Rules::kRgb));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltRgb(const Surface& src, std::int32_t x, std::int32_t y,
                                              const Rect* srcRect, const Size* dstSize,
                                              const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kRgb);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltAlphaBlend(const Surface& src, std::int32_t x,
                                                     std::int32_t y, std::uint32_t dstMul,
                                                     std::uint32_t srcMul, const Rect* srcRect,
                                                     const Size* dstSize, const Rect* clip) {
  return DrawAlphaBlend<kNormal>(src, x, y, dstMul, srcMul, srcRect, dstSize, clip);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                                const Rect* srcRect, const Size* dstSize,
                                                const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kAlpha);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeyedKeepAlpha(const Surface& src, std::int32_t x,
                                                         std::int32_t y, const Rect* srcRect,
                                                         const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kKeepAlpha));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeepAlpha(const Surface& src, std::int32_t x,
                                                    std::int32_t y, const Rect* srcRect,
                                                    const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kKeepAlpha);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeyedMirror(const Surface& src, std::int32_t x,
                                                      std::int32_t y, const Rect* srcRect,
                                                      const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kCopy));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                                 const Rect* srcRect, const Size* dstSize,
                                                 const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Rules::kCopy);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeyedHalfMirror(const Surface& src, std::int32_t x,
                                                          std::int32_t y, const Rect* srcRect,
                                                          const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kHalf));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltHalfMirror(const Surface& src, std::int32_t x,
                                                     std::int32_t y, const Rect* srcRect,
                                                     const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Rules::kHalf);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeyedBlendMirror(const Surface& src, std::int32_t x,
                                                           std::int32_t y, std::uint32_t dstMul,
                                                           std::uint32_t srcMul,
                                                           const Rect* srcRect, const Size* dstSize,
                                                           const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Keyed(src, Blend(dstMul, srcMul)));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltBlendMirror(const Surface& src, std::int32_t x,
                                                      std::int32_t y, std::uint32_t dstMul,
                                                      std::uint32_t srcMul, const Rect* srcRect,
                                                      const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Blend(dstMul, srcMul));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeyedAddMirror(const Surface& src, std::int32_t x,
                                                         std::int32_t y, const Rect* srcRect,
                                                         const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kAdd));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltAddMirror(const Surface& src, std::int32_t x,
                                                    std::int32_t y, const Rect* srcRect,
                                                    const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Rules::kAdd);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeyedSubMirror(const Surface& src, std::int32_t x,
                                                         std::int32_t y, const Rect* srcRect,
                                                         const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kSub));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltSubMirror(const Surface& src, std::int32_t x,
                                                    std::int32_t y, const Rect* srcRect,
                                                    const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Rules::kSub);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeyedRgbMirror(const Surface& src, std::int32_t x,
                                                         std::int32_t y, const Rect* srcRect,
                                                         const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, KeyedRgb(src, Rules::kRgb));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltRgbMirror(const Surface& src, std::int32_t x,
                                                    std::int32_t y, const Rect* srcRect,
                                                    const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Rules::kRgb);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltAlphaBlendMirror(const Surface& src, std::int32_t x,
                                                           std::int32_t y, std::uint32_t dstMul,
                                                           std::uint32_t srcMul,
                                                           const Rect* srcRect, const Size* dstSize,
                                                           const Rect* clip) {
  return DrawAlphaBlend<kMirrored>(src, x, y, dstMul, srcMul, srcRect, dstSize, clip);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltAlphaMirror(const Surface& src, std::int32_t x,
                                                      std::int32_t y, const Rect* srcRect,
                                                      const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Rules::kAlpha);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeyedKeepAlphaMirror(const Surface& src, std::int32_t x,
                                                               std::int32_t y, const Rect* srcRect,
                                                               const Size* dstSize,
                                                               const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Keyed(src, Rules::kKeepAlpha));
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::BltKeepAlphaMirror(const Surface& src, std::int32_t x,
                                                          std::int32_t y, const Rect* srcRect,
                                                          const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(src, x, y, srcRect, dstSize, clip, Rules::kKeepAlpha);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::AddColor(std::uint32_t color, const Rect* rect) {
  return DrawColor(color, rect, Rules::kAdd);
}

template <class Rules, class Base>
std::int32_t SurfaceImplFamily<Rules, Base>::SubColor(std::uint32_t color, const Rect* rect) {
  return DrawColor(color, rect, Rules::kSub);
}

}  // namespace dusk
