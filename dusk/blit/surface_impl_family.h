/// \file
/// SurfaceImplFamily: the blit family and AddColor/SubColor written once over
/// a family of pixel rules. Its members are compiled only in each family's
/// own translation unit, with that family's instruction flags.
#pragma once

#include "dusk/surface/surface.h"

namespace dusk {

/// The blit family of SurfaceImpl computed by one set of pixel rules,
/// \p Rules: the portable rules of SurfaceImplPlain or the packed ones of
/// SurfaceImplMmx. Every operation behaves as SurfaceImpl documents it.
/// \p Base is the class whose family this one replaces: SurfaceImpl, or for
/// a wider form of the packed family SurfaceImplMmx itself, so that every
/// form is a SurfaceImplMmx.
template <class Rules, class Base = SurfaceImpl>
class SurfaceImplFamily : public Base {
 public:
  // The overrides carry SurfaceImpl's documentation.
  /// \cond
  std::int32_t BltKeyed(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                        const Size* dstSize, const Rect* clip) override;
  std::int32_t Blt(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                   const Size* dstSize, const Rect* clip) override;
  std::int32_t BltKeyedHalf(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                            const Size* dstSize, const Rect* clip) override;
  std::int32_t BltHalf(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                       const Size* dstSize, const Rect* clip) override;
  std::int32_t BltKeyedBlend(const Surface& src, std::int32_t x, std::int32_t y,
                             std::uint32_t dstMul, std::uint32_t srcMul, const Rect* srcRect,
                             const Size* dstSize, const Rect* clip) override;
  std::int32_t BltBlend(const Surface& src, std::int32_t x, std::int32_t y, std::uint32_t dstMul,
                        std::uint32_t srcMul, const Rect* srcRect, const Size* dstSize,
                        const Rect* clip) override;
  std::int32_t BltKeyedAdd(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                           const Size* dstSize, const Rect* clip) override;
  std::int32_t BltAdd(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                      const Size* dstSize, const Rect* clip) override;
  std::int32_t BltKeyedSub(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                           const Size* dstSize, const Rect* clip) override;
  std::int32_t BltSub(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                      const Size* dstSize, const Rect* clip) override;
  std::int32_t BltKeyedRgb(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                           const Size* dstSize, const Rect* clip) override;
  std::int32_t BltRgb(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                      const Size* dstSize, const Rect* clip) override;
  std::int32_t BltAlphaBlend(const Surface& src, std::int32_t x, std::int32_t y,
                             std::uint32_t dstMul, std::uint32_t srcMul, const Rect* srcRect,
                             const Size* dstSize, const Rect* clip) override;
  std::int32_t BltAlpha(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                        const Size* dstSize, const Rect* clip) override;
  std::int32_t BltKeyedKeepAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                 const Rect* srcRect, const Size* dstSize,
                                 const Rect* clip) override;
  std::int32_t BltKeepAlpha(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                            const Size* dstSize, const Rect* clip) override;
  std::int32_t BltKeyedMirror(const Surface& src, std::int32_t x, std::int32_t y,
                              const Rect* srcRect, const Size* dstSize, const Rect* clip) override;
  std::int32_t BltMirror(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                         const Size* dstSize, const Rect* clip) override;
  std::int32_t BltKeyedHalfMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                  const Rect* srcRect, const Size* dstSize,
                                  const Rect* clip) override;
  std::int32_t BltHalfMirror(const Surface& src, std::int32_t x, std::int32_t y,
                             const Rect* srcRect, const Size* dstSize, const Rect* clip) override;
  std::int32_t BltKeyedBlendMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                   std::uint32_t dstMul, std::uint32_t srcMul, const Rect* srcRect,
                                   const Size* dstSize, const Rect* clip) override;
  std::int32_t BltBlendMirror(const Surface& src, std::int32_t x, std::int32_t y,
                              std::uint32_t dstMul, std::uint32_t srcMul, const Rect* srcRect,
                              const Size* dstSize, const Rect* clip) override;
  std::int32_t BltKeyedAddMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                 const Rect* srcRect, const Size* dstSize,
                                 const Rect* clip) override;
  std::int32_t BltAddMirror(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                            const Size* dstSize, const Rect* clip) override;
  std::int32_t BltKeyedSubMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                 const Rect* srcRect, const Size* dstSize,
                                 const Rect* clip) override;
  std::int32_t BltSubMirror(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                            const Size* dstSize, const Rect* clip) override;
  std::int32_t BltKeyedRgbMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                 const Rect* srcRect, const Size* dstSize,
                                 const Rect* clip) override;
  std::int32_t BltRgbMirror(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                            const Size* dstSize, const Rect* clip) override;
  std::int32_t BltAlphaBlendMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                   std::uint32_t dstMul, std::uint32_t srcMul, const Rect* srcRect,
                                   const Size* dstSize, const Rect* clip) override;
  std::int32_t BltAlphaMirror(const Surface& src, std::int32_t x, std::int32_t y,
                              const Rect* srcRect, const Size* dstSize, const Rect* clip) override;
  std::int32_t BltKeyedKeepAlphaMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                       const Rect* srcRect, const Size* dstSize,
                                       const Rect* clip) override;
  std::int32_t BltKeepAlphaMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                  const Rect* srcRect, const Size* dstSize,
                                  const Rect* clip) override;
  std::int32_t AddColor(std::uint32_t color, const Rect* rect) override;
  std::int32_t SubColor(std::uint32_t color, const Rect* rect) override;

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
  std::int32_t DrawAlphaBlend(const Surface& src, std::int32_t x, std::int32_t y,
                              std::uint32_t dstMul, std::uint32_t srcMul, const Rect* srcRect,
                              const Size* dstSize, const Rect* clip);
  template <class Rule>
  std::int32_t DrawColor(std::uint32_t color, const Rect* rect, Rule rule);

  template <bool kMirror, class Rule>
  static auto RowOf(Rule rule);
  template <class Rule>
  static auto SteppedOf(Rule rule);
  template <class Rule>
  static auto Keyed(const Surface& src, Rule rule);
  template <class Rule>
  static auto KeyedRgb(const Surface& src, Rule rule);
  static auto Blend(std::uint32_t dstMul, std::uint32_t srcMul);
  /// \endcond
};

}  // namespace dusk
