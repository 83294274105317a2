// The alpha-channel operations. Each maps an 8-bit value to an alpha byte
// through a 256-entry table whose entries carry only the top byte, so the
// per-pixel work is a mask, a lookup and an addition.
#include <algorithm>
#include <array>
#include <cstdint>

#include "dusk/effects/effects.h"
#include "dusk/effects/pixel_rows.h"

namespace dusk {
namespace {

using AlphaTable = std::array<std::uint32_t, 256>;

constexpr std::uint32_t kColorMask = 0x00FFFFFFu;

// A rate table kept with the rate it was built for; rebuilt when another
// rate comes. One per thread, so threads working on their own surfaces with
// different rates never see each other's entries.
class RateTable {
 public:
  const AlphaTable& For(std::int32_t rate) {
    if (!built_ || rate_ != rate) {
      // Entry i is i x rate x 65536 in 32-bit two's complement with the low
      // 24 bits cleared: bits 8-15 of i x rate become the alpha byte, so rates
      // beyond 256 wrap (512 doubles modulo 256).
      auto r = static_cast<std::uint32_t>(rate);
      for (std::uint32_t i = 0; i < 256; ++i) entries_[i] = (i * r * 65536u) & 0xFF000000u;
      rate_ = rate;
      built_ = true;
    }
    return entries_;
  }

 private:
  AlphaTable entries_{};
  std::int32_t rate_ = 0;
  bool built_ = false;
};

RateTable& SurfaceAlphaTable() {
  thread_local RateTable table;
  return table;
}

RateTable& ScaleAlphaTable() {
  thread_local RateTable table;
  return table;
}

constexpr std::uint32_t LevelEntry(std::int64_t level) {
  return static_cast<std::uint32_t>(level & 0xFF) << 24;
}

// The ramp over the blue byte: a up to from, linear strictly between from and
// to, b from to upward. Computed in 64 bits so that extreme thresholds and
// levels cannot overflow; only the low 8 bits of each level are kept.
AlphaTable RampTable(std::int32_t from, std::int32_t to, std::int32_t a, std::int32_t b) {
  AlphaTable t{};
  for (std::int64_t i = 0; i <= std::min<std::int64_t>(from, 255); ++i) t[i] = LevelEntry(a);
  std::int64_t span = std::int64_t{to} - from;
  std::int64_t first = std::max<std::int64_t>(std::int64_t{from} + 1, 0);
  for (std::int64_t i = first; i < to && i <= 255; ++i) {
    std::int64_t k = i - first + 1;
    t[i] = LevelEntry(a + (std::int64_t{b} - a) * k / span);
  }
  if (to >= 0) {
    for (std::int64_t i = to; i <= 255; ++i) t[i] = LevelEntry(b);
  } else {
    t.fill(LevelEntry(b));
  }
  return t;
}

bool SameSize(const SurfaceImpl& dst, const SurfaceImpl* src) {
  std::int32_t w = 0, h = 0, sw = 0, sh = 0;
  dst.GetSize(w, h);
  if (src) src->GetSize(sw, sh);
  return w == sw && h == sh;
}

}  // namespace

std::int32_t SurfaceImpl::AlphaRamp(const Surface& src, std::int32_t from, std::int32_t to,
                                    std::int32_t startLevel, std::int32_t endLevel,
                                    const Rect* rect) {
  const SurfaceImpl* source = src.GetImpl();
  if (!SameSize(*this, source)) return 1;
  Rect r = ClipToSize(rect);
  if (r.IsEmpty()) return 0;
  const AlphaTable t = RampTable(from, to, startLevel, endLevel);
  effects::ForEachPixelPair(*this, *source, r,
                            [&t](Pixel32& d, Pixel32 s) { d = (d & kColorMask) + t[s & 0xFF]; });
  return 0;
}

std::int32_t SurfaceImpl::AlphaFromSurface(const Surface& src, std::int32_t rate,
                                           const Rect* rect) {
  const SurfaceImpl* source = src.GetImpl();
  if (!SameSize(*this, source)) return 1;
  Rect r = ClipToSize(rect);
  if (r.IsEmpty()) return 0;
  const AlphaTable& t = SurfaceAlphaTable().For(rate);
  effects::ForEachPixelPair(*this, *source, r,
                            [&t](Pixel32& d, Pixel32 s) { d = (s & kColorMask) + t[s >> 24]; });
  return 0;
}

std::int32_t SurfaceImpl::ScaleAlpha(std::int32_t rate, const Rect* rect) {
  if (rate == 256) return 0;
  Rect r = ClipToSize(rect);
  const AlphaTable& t = ScaleAlphaTable().For(rate);
  effects::ForEachPixel(*this, r, [&t](Pixel32& p) { p = (p & kColorMask) + t[p >> 24]; });
  return 0;
}

std::int32_t SurfaceImpl::InvertAlpha(const Rect* rect) {
  effects::ForEachPixel(*this, ClipToSize(rect), [](Pixel32& p) { p ^= 0xFF000000u; });
  return 0;
}

}  // namespace dusk
