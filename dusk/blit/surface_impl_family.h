/// \file
/// SurfaceImplFamily: the blit family and AddColor/SubColor written once over
/// a family of pixel rules. Its members are compiled only in each family's
/// own translation unit, with that family's instruction flags.
#pragma once

#include "dusk/surface/surface.h"

namespace dusk {

/// The blit family of SurfaceImpl computed by one set of pixel rules,
/// \p Rules: the portable rules of SurfaceImplPlain or the packed ones of
/// SurfaceImplMmx. Every operation behaves as DUSK_BLIT_FAMILY and
/// DUSK_COLOR_PASSES document it.
/// \p Base is the class whose family this one replaces: SurfaceImpl, or for
/// a wider form of the packed family SurfaceImplMmx itself, so that every
/// form is a SurfaceImplMmx.
template <class Rules, class Base = SurfaceImpl>
class SurfaceImplFamily : public Base {
 public:
  // The family's operations, as DUSK_BLIT_FAMILY and DUSK_COLOR_PASSES
  // document them.
  /// \cond
#define DUSK_FAMILY_BLIT(name, shape, ...) std::int32_t name(DUSK_BLIT_PARAMS_##shape) override;
  DUSK_BLIT_FAMILY(DUSK_FAMILY_BLIT)
#undef DUSK_FAMILY_BLIT
#define DUSK_FAMILY_COLOR_PASS(name, rule) \
  std::int32_t name(std::uint32_t color, const Rect* rect) override;
  DUSK_COLOR_PASSES(DUSK_FAMILY_COLOR_PASS)
#undef DUSK_FAMILY_COLOR_PASS

 private:
  // Helpers of the members above, defined with them.
  static constexpr bool kNormal = false;
  static constexpr bool kMirrored = true;

  template <bool kMirror, class Row, class Span>
  std::int32_t Run(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                   const Size* dstSize, const Rect* clip, const Row& row, const Span& span);
  template <bool kMirror, class Rule>
  std::int32_t Draw(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                    const Size* dstSize, const Rect* clip, Rule rule);
  template <bool kMirror>
  std::int32_t DrawMove(DUSK_BLIT_PARAMS_Plain);
  template <bool kMirror>
  std::int32_t DrawAlphaBlend(DUSK_BLIT_PARAMS_Weighted);
  template <class Rule>
  std::int32_t DrawColor(std::uint32_t color, const Rect* rect, Rule rule);

  template <bool kMirror, class Rule>
  static auto RowOf(Rule rule);
  template <class Rule>
  static auto SteppedOf(Rule rule);
  template <class Rule>
  static Rule Unkeyed(const Surface& src, Rule rule);
  template <class Rule>
  static auto Keyed(const Surface& src, Rule rule);
  template <class Rule>
  static auto KeyedRgb(const Surface& src, Rule rule);
  template <class Rule>
  static Rule Weighted(std::uint32_t dstMul, std::uint32_t srcMul);
  /// \endcond
};

}  // namespace dusk
