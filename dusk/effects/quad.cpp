// The six quad-mapped blits: the keyed family skips source pixels equal to
// the source's ColorKey (all 32 bits), the plain family writes every sample.
// The rectangle forms turn a rectangle into four points; the keyed family
// takes its corners inclusive, the plain family exclusive.
#include <optional>

#include "dusk/effects/effects.h"
#include "dusk/effects/quad_fill.h"
#include "dusk/effects/saturate.h"

namespace dusk {
namespace {

// Gives the corners in the order QuadJob expects: top-left, top-right, bottom-left, bottom-right.
// For (1, 1, 5, 5) the last one is (4, 4) when inclusive and (5, 5) otherwise.
std::array<Point, 4> Corners(const Rect& r, bool inclusive) {
  // Subtracts in 64 bits, because INT32_MIN - 1 does not fit 32; SaturateToInt32 brings the result
  // back into range.
  const std::int64_t right = std::int64_t{r.right} - (inclusive ? 1 : 0);
  const std::int64_t bottom = std::int64_t{r.bottom} - (inclusive ? 1 : 0);
  return {Point{r.left, r.top}, Point{effects::SaturateToInt32(right), r.top},
          Point{r.left, effects::SaturateToInt32(bottom)},
          Point{effects::SaturateToInt32(right), effects::SaturateToInt32(bottom)}};
}

// A null surface gives an empty rectangle at the origin; FillQuad returns on a null source before
// it uses the points made from it.
Rect WholeOf(const SurfaceImpl* s) {
  std::int32_t w = 0, h = 0;
  if (s) s->GetSize(w, h);
  return Rect{0, 0, w, h};
}

std::optional<Pixel32> KeyOf(const SurfaceImpl* src) {
  return src ? std::optional<Pixel32>(src->GetColorKey()) : std::nullopt;
}

}  // namespace

std::int32_t SurfaceImpl::QuadBltKeyed(const Surface& src, const std::array<Point, 4>& srcPoints,
                                       const std::array<Point, 4>& dstPoints, const Rect* clip,
                                       std::uint8_t spanMode) {
  const SurfaceImpl* source = src.GetImpl();
  // Any spanMode but 0 clears spanToEdge, so the source step divides by the row's whole width
  // instead of width - 1.
  effects::FillQuad(*this, {source, srcPoints, dstPoints, clip, spanMode == 0, KeyOf(source)});
  return 0;
}

std::int32_t SurfaceImpl::QuadBltKeyedFromRect(const Surface& src, const Rect* srcRect,
                                               const std::array<Point, 4>& dstPoints,
                                               const Rect* clip) {
  const Rect r = srcRect ? *srcRect : WholeOf(src.GetImpl());
  // Inclusive corners with spanMode 0: a source 4 wide runs from 0 to 3, and over 3 pixels the
  // step 3 / 2 samples columns 0, 1 and 3.
  return QuadBltKeyed(src, Corners(r, true), dstPoints, clip, 0);
}

std::int32_t SurfaceImpl::QuadBltKeyedToRect(const Surface& src,
                                             const std::array<Point, 4>& srcPoints,
                                             const Rect* dstRect, const Rect* clip) {
  const Rect r = dstRect ? *dstRect : WholeOf(this);
  // With spanMode 1, source 0 to 3 over 3 pixels steps by 1 and samples columns 0, 1 and 2, short
  // of the right corner.
  return QuadBltKeyed(src, srcPoints, Corners(r, true), clip, 1);
}

std::int32_t SurfaceImpl::QuadBlt(const Surface& src, const std::array<Point, 4>& srcPoints,
                                  const std::array<Point, 4>& dstPoints, const Rect* clip,
                                  std::uint8_t spanMode) {
  effects::FillQuad(*this, {src.GetImpl(), srcPoints, dstPoints, clip, spanMode == 0, {}});
  return 0;
}

std::int32_t SurfaceImpl::QuadBltFromRect(const Surface& src, const Rect* srcRect,
                                          const std::array<Point, 4>& dstPoints, const Rect* clip) {
  const Rect r = srcRect ? *srcRect : WholeOf(src.GetImpl());
  // The right corner of a source 4 wide is 4 here. Over 4 pixels the step 4 / 3 is cut to whole
  // units of 1 / 2^20, so the last sample lies just below 4 and reads column 3.
  return QuadBlt(src, Corners(r, false), dstPoints, clip, 0);
}

std::int32_t SurfaceImpl::QuadBltToRect(const Surface& src, const std::array<Point, 4>& srcPoints,
                                        const Rect* dstRect, const Rect* clip) {
  const Rect r = dstRect ? *dstRect : WholeOf(this);
  return QuadBlt(src, srcPoints, Corners(r, false), clip, 1);
}

}  // namespace dusk
