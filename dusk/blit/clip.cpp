// ClipBlt and ClipBltMirror: where a blit writes and where it reads.
//
// Intermediate values are 64-bit so that placements far outside the
// destination, or huge stretch sizes, cannot overflow; for every placement
// whose values fit 32 bits the results are those of plain 32-bit arithmetic.
// Stepping terms that would not fit 32 bits (a stretch wider than 2^30
// pixels) draw nothing.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "dusk/surface/surface.h"

namespace dusk {
namespace {

using i64 = std::int64_t;

constexpr i64 kMax32 = std::numeric_limits<std::int32_t>::max();

struct Box {
  i64 left, top, right, bottom;
};

Box ToBox(const Rect& r) { return Box{r.left, r.top, r.right, r.bottom}; }

Rect ToRect(const Box& b) {
  auto c = [](i64 v) { return static_cast<std::int32_t>(std::clamp<i64>(v, -kMax32 - 1, kMax32)); };
  return Rect{c(b.left), c(b.top), c(b.right), c(b.bottom)};
}

// The source rectangle to read, or false when nothing can be read: a source
// without an implementation or pixels, or a srcRect reaching outside the
// source surface (which would make the loops read outside its pixels).
bool SourceBox(const Surface& src, const Rect* srcRect, Box& s) {
  const SurfaceImpl* impl = src.GetImpl();
  Rect size = impl && impl->GetPixels() ? impl->SizeRect() : Rect{};
  if (srcRect == nullptr) {
    s = ToBox(size);
    return !size.IsEmpty();
  }
  s = ToBox(*srcRect);
  if (srcRect->IsEmpty()) return false;
  return srcRect->left >= 0 && srcRect->top >= 0 && srcRect->right <= size.right &&
         srcRect->bottom <= size.bottom;
}

Box ClipBox(const SurfaceImpl& dst, const Rect* clip) {
  const Rect& size = dst.SizeRect();
  Box c = ToBox(clip ? *clip : size);
  c.left = std::max<i64>(c.left, 0);
  c.top = std::max<i64>(c.top, 0);
  c.right = std::min<i64>(c.right, dst.GetPixels() ? size.right : 0);
  c.bottom = std::min<i64>(c.bottom, dst.GetPixels() ? size.bottom : 0);
  return c;
}

bool IsEmpty(const Box& b) { return b.left >= b.right || b.top >= b.bottom; }

// One axis of the stepped form. `twice` is 2 for the mirrored form, whose
// error terms start at half a source pixel. Moves the source edge `first`
// (left or right, top) by the pixels that clipping `k` destination pixels
// skips; `grow` is +1 when that edge moves inward by growing, -1 otherwise.
struct Axis {
  i64 error, fraction, denominator, step;
};

bool StepAxis(i64 sw, i64 dw, i64 k, i64 twice, i64& edge, i64 grow, Axis& a) {
  const i64 fraction = twice * sw;
  const i64 denominator = twice * dw;
  if (fraction > kMax32 || denominator > kMax32) return false;
  a.error = -dw;
  if (k > 0) {
    const i64 e = -dw + fraction * k;
    a.error = e;
    if (e > 0) {
      const i64 n = e / denominator + 1;
      edge += grow * n;
      a.error = e - n * denominator;
    }
  }
  a.step = fraction / denominator;
  a.fraction = fraction % denominator;
  a.denominator = denominator;
  a.error -= 1;
  return true;
}

void Store(BltState& st, const Axis& x, const Axis& y) {
  st.xError = static_cast<std::int32_t>(x.error);
  st.xFraction = static_cast<std::int32_t>(x.fraction);
  st.xDenominator = static_cast<std::int32_t>(x.denominator);
  st.xStep = static_cast<std::int32_t>(x.step);
  st.yError = static_cast<std::int32_t>(y.error);
  st.yFraction = static_cast<std::int32_t>(y.fraction);
  st.yDenominator = static_cast<std::int32_t>(y.denominator);
  st.yStep = static_cast<std::int32_t>(y.step);
}

std::int32_t Clip(const SurfaceImpl& dst, BltState& st, bool mirror, const Surface& src,
                  std::int32_t x, std::int32_t y, const Rect* srcRect, const Size* dstSize,
                  const Rect* clip) {
  if (mirror && srcRect && srcRect->left > srcRect->right) return 1;
  Box s{};
  if (!SourceBox(src, srcRect, s)) return 1;
  const Box c = ClipBox(dst, clip);
  const i64 sw = s.right - s.left;
  const i64 sh = s.bottom - s.top;

  if (dstSize == nullptr || (dstSize->width == sw && dstSize->height == sh)) {
    st.unscaled = true;
    Box d{x, y, x + sw, y + sh};
    if (i64 k = c.left - x; k > 0) {
      (mirror ? s.right -= k : s.left += k);
      d.left = c.left;
    }
    if (i64 k = c.top - y; k > 0) {
      s.top += k;
      d.top = c.top;
    }
    if (i64 k = x + sw - c.right; k > 0) {
      (mirror ? s.left += k : s.right -= k);
      d.right = c.right;
    }
    if (i64 k = y + sh - c.bottom; k > 0) {
      s.bottom -= k;
      d.bottom = c.bottom;
    }
    if (IsEmpty(s)) return 1;
    st.srcRect = ToRect(s);
    st.dstRect = ToRect(d);
    return 0;
  }

  st.unscaled = false;
  const i64 dw = dstSize->width;
  const i64 dh = dstSize->height;
  // A negative size draws nothing, like a zero one.
  if (dw <= 0 || dh <= 0) return 1;
  Box d{x, y, x + dw, y + dh};
  const i64 twice = mirror ? 2 : 1;
  Axis ax{};
  Axis ay{};
  if (!StepAxis(sw, dw, c.left - d.left, twice, mirror ? s.right : s.left, mirror ? -1 : 1, ax) ||
      !StepAxis(sh, dh, c.top - d.top, twice, s.top, 1, ay)) {
    return 1;
  }
  d.left = std::max(d.left, c.left);
  d.top = std::max(d.top, c.top);
  d.right = std::min(d.right, c.right);
  d.bottom = std::min(d.bottom, c.bottom);
  if (IsEmpty(s) || IsEmpty(d)) return 1;
  st.srcRect = ToRect(s);
  st.dstRect = ToRect(d);
  Store(st, ax, ay);
  return 0;
}

}  // namespace

std::int32_t SurfaceImpl::ClipBlt(const Surface& src, std::int32_t x, std::int32_t y,
                                  const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Clip(*this, bltState_, false, src, x, y, srcRect, dstSize, clip);
}

std::int32_t SurfaceImpl::ClipBltMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                        const Rect* srcRect, const Size* dstSize,
                                        const Rect* clip) {
  return Clip(*this, bltState_, true, src, x, y, srcRect, dstSize, clip);
}

}  // namespace dusk
