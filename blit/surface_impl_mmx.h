// SurfaceImplMmx: the blit family computed with packed arithmetic, the same
// results as SurfaceImplPlain except for the documented alpha and BltAlpha
// differences. Its operations are built for x86: SSE2 where it is, MMX
// otherwise.
#pragma once

#include "surface/surface.h"

namespace dusk {

// Draws one surface onto another, or adjusts a surface's own pixels by a constant colour, using
// packed arithmetic where SurfaceImplPlain handles one pixel at a time. Each blit has a Mirror
// partner with the same parameters, and the alpha-weighted pair has no keyed form. The class adds
// no fields, so a call depends only on its arguments and on what the base class and the surfaces
// hold. Because both implementations must agree outside the documented differences, a pixel rule
// changed in one has to change in the other as well.
class SurfaceImplMmx final : public SurfaceImpl {
 public:
  // To agree with SurfaceImplPlain, the key has to be compared with all 32 bits of the source
  // pixel: with key 0x000000FF, the pixel 0xFF0000FF is still drawn. A matching pixel leaves the
  // destination untouched.
  std::int32_t BltKeyed(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                        const Size* dstSize, const Rect* clip) override;
  std::int32_t Blt(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                   const Size* dstSize, const Rect* clip) override;
  // The old destination pixel is an input here, so it has to be loaded before the result is
  // stored, even where the key test then discards that result.
  std::int32_t BltKeyedHalf(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                            const Size* dstSize, const Rect* clip) override;
  std::int32_t BltHalf(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                       const Size* dstSize, const Rect* clip) override;
  // dstMul comes before srcMul throughout the blend family. Both are plain 32-bit integers, so
  // swapped arguments still compile and silently exchange the two surfaces' weights.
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
  // The source is subtracted from the destination, so the operands cannot be exchanged as a
  // shortcut.
  std::int32_t BltKeyedSub(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                           const Size* dstSize, const Rect* clip) override;
  std::int32_t BltSub(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                      const Size* dstSize, const Rect* clip) override;
  // Unlike BltKeyed, the matching rule ignores the source's top byte: with key 0x000000FF, both
  // 0x000000FF and 0xFF0000FF are skipped.
  std::int32_t BltKeyedRgb(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                           const Size* dstSize, const Rect* clip) override;
  std::int32_t BltRgb(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                      const Size* dstSize, const Rect* clip) override;
  // The weights vary from pixel to pixel, because the source alpha is combined with both
  // multipliers; BltBlend uses one pair of weights for the whole call.
  std::int32_t BltAlphaBlend(const Surface& src, std::int32_t x, std::int32_t y,
                             std::uint32_t dstMul, std::uint32_t srcMul, const Rect* srcRect,
                             const Size* dstSize, const Rect* clip) override;
  // One of the operations with documented differences, so a pixel-for-pixel comparison with
  // SurfaceImplPlain has to allow for them.
  std::int32_t BltAlpha(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                        const Size* dstSize, const Rect* clip) override;
  // The source's top byte takes part in the key test although it is not written: drawn pixels keep
  // the destination's top byte.
  std::int32_t BltKeyedKeepAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                 const Rect* srcRect, const Size* dstSize,
                                 const Rect* clip) override;
  std::int32_t BltKeepAlpha(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                            const Size* dstSize, const Rect* clip) override;
  // Mirroring reverses the pixels within a row: for a row of four, destination column 0 takes
  // source column 3. The key test still applies to the source pixel, whichever column it lands in.
  std::int32_t BltKeyedMirror(const Surface& src, std::int32_t x, std::int32_t y,
                              const Rect* srcRect, const Size* dstSize, const Rect* clip) override;
  std::int32_t BltMirror(const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect,
                         const Size* dstSize, const Rect* clip) override;
  std::int32_t BltKeyedHalfMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                  const Rect* srcRect, const Size* dstSize,
                                  const Rect* clip) override;
  std::int32_t BltHalfMirror(const Surface& src, std::int32_t x, std::int32_t y,
                             const Rect* srcRect, const Size* dstSize, const Rect* clip) override;
  // Only the order in which source pixels are read differs from BltKeyedBlend; the multipliers
  // keep their order and meaning.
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
  // Works on this surface's own pixels, with no source, key or mirroring. SurfaceImplPlain returns
  // 1 and changes nothing when no rectangle can be resolved, and 0 otherwise.
  std::int32_t AddColor(std::uint32_t color, const Rect* rect) override;
  std::int32_t SubColor(std::uint32_t color, const Rect* rect) override;
};

}  // namespace dusk
