// The members of SurfaceImplFamily. Include this only from the .cpp that
// instantiates a family, after defining its Rules, which names:
// - the stateless rules of DUSK_BLIT_FAMILY's Plain entries and of
//   DUSK_COLOR_PASSES, k and the rule's name (kCopy, kRgb, kKeepAlpha, kHalf,
//   kAdd, kSub, kAlpha);
// - the rule types of its Weighted entries (Blend) {dst, src}, made from
//   WeightsOf(multiplier), and AlphaBlend {tables};
// - Keyed<Rule> and KeyedRgb<Rule> {key, rule};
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
Rule SurfaceImplFamily<Rules, Base>::Unkeyed(const Surface&, Rule rule) {
  return rule;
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
template <class Rule>
Rule SurfaceImplFamily<Rules, Base>::Weighted(std::uint32_t dstMul, std::uint32_t srcMul) {
  return Rule{Rules::WeightsOf(dstMul), Rules::WeightsOf(srcMul)};
}

template <class Rules, class Base>
template <bool kMirror, class Row, class Span>
std::int32_t SurfaceImplFamily<Rules, Base>::Run(const Surface& src, std::int32_t x, std::int32_t y,
                                                 const Rect* srcRect, const Size* dstSize,
                                                 const Rect* clip, const Row& row,
                                                 const Span& span) {
  const std::int32_t r = blit::Run<kMirror>(*this, src, x, y, srcRect, dstSize, clip, row, span);
  Rules::Finish();
  return r;
}

// Stepped rows read their columns in destination order, mirrored or not.
template <class Rules, class Base>
template <bool kMirror, class Rule>
std::int32_t SurfaceImplFamily<Rules, Base>::Draw(const Surface& src, std::int32_t x,
                                                  std::int32_t y, const Rect* srcRect,
                                                  const Size* dstSize, const Rect* clip,
                                                  Rule rule) {
  return Run<kMirror>(src, x, y, srcRect, dstSize, clip, RowOf<kMirror>(rule), SteppedOf(rule));
}

// Unscaled rows are one move each (overlapping rows of a surface blitted
// onto itself move as with memmove, in both variants); stepped rows copy
// with the family's own stepped row.
template <class Rules, class Base>
template <bool kMirror>
std::int32_t SurfaceImplFamily<Rules, Base>::DrawMove(DUSK_BLIT_PARAMS_Plain) {
  static_assert(!kMirror, "a move keeps the source's order");
  return Run<kNormal>(src, x, y, srcRect, dstSize, clip, Rules::kMove, SteppedOf(Rules::kCopy));
}

// The tables live as long as the blit that reads them.
template <class Rules, class Base>
template <bool kMirror>
std::int32_t SurfaceImplFamily<Rules, Base>::DrawAlphaBlend(DUSK_BLIT_PARAMS_Weighted) {
  blit::AlphaBlendTables tables;
  blit::BuildAlphaBlendTables(dstMul, srcMul, tables);
  return Draw<kMirror>(src, x, y, srcRect, dstSize, clip, typename Rules::AlphaBlend{&tables});
}

template <class Rules, class Base>
template <class Rule>
std::int32_t SurfaceImplFamily<Rules, Base>::DrawColor(std::uint32_t color, const Rect* rect,
                                                       Rule rule) {
  Rect r;
  if (!blit::ColorRect(*this, rect, r)) return 1;
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    Rules::ColorRow(this->RowTable()[y] + r.left, r.right - r.left, color, rule);
  }
  Rules::Finish();
  return 0;
}

// A Ruled operation draws its rule, wrapped in its key test: a stateless
// rule object of Rules for the plain shape, a rule type of Rules built from
// the two multipliers for the weighted one. An Own operation is the Draw
// member named after its rule.
#define DUSK_FAMILY_RULE_Plain(rule) Rules::k##rule
#define DUSK_FAMILY_RULE_Weighted(rule) Weighted<typename Rules::rule>(dstMul, srcMul)
#define DUSK_FAMILY_BODY_Ruled(shape, mirror, key, rule) \
  Draw<k##mirror>(src, x, y, srcRect, dstSize, clip, key(src, DUSK_FAMILY_RULE_##shape(rule)))
#define DUSK_FAMILY_BODY_Own(shape, mirror, key, rule) Draw##rule<k##mirror>(DUSK_BLIT_ARGS_##shape)
#define DUSK_FAMILY_DEFINE_BLIT(name, shape, mirror, key, rule, made, handle)   \
  template <class Rules, class Base>                                            \
  std::int32_t SurfaceImplFamily<Rules, Base>::name(DUSK_BLIT_PARAMS_##shape) { \
    return DUSK_FAMILY_BODY_##made(shape, mirror, key, rule);                   \
  }
DUSK_BLIT_FAMILY(DUSK_FAMILY_DEFINE_BLIT)
#undef DUSK_FAMILY_DEFINE_BLIT
#undef DUSK_FAMILY_BODY_Own
#undef DUSK_FAMILY_BODY_Ruled
#undef DUSK_FAMILY_RULE_Weighted
#undef DUSK_FAMILY_RULE_Plain

#define DUSK_FAMILY_DEFINE_COLOR_PASS(name, rule)                                            \
  template <class Rules, class Base>                                                         \
  std::int32_t SurfaceImplFamily<Rules, Base>::name(std::uint32_t color, const Rect* rect) { \
    return DrawColor(color, rect, Rules::k##rule);                                           \
  }
DUSK_COLOR_PASSES(DUSK_FAMILY_DEFINE_COLOR_PASS)
#undef DUSK_FAMILY_DEFINE_COLOR_PASS

}  // namespace dusk
