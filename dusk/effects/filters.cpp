// Mosaic, Invert and Brightness: in-place filters over a clipped rectangle.
#include <algorithm>
#include <array>
#include <cstdint>

#include "dusk/effects/effects.h"
#include "dusk/effects/pixel_rows.h"

namespace dusk {
namespace {

// The channel table of Brightness, kept with the rate it was built for, one
// per thread (see the rate tables of the alpha operations).
// Entry i is (i x rate) >> 8, held to 0..255 so that rates beyond 256
// brighten with saturation and negative rates give black, instead of
// carrying into the neighbouring channel.
class BrightnessTable {
 public:
  const std::array<std::uint32_t, 256>& For(std::int32_t rate) {
    if (!built_ || rate_ != rate) {
      for (std::int64_t i = 0; i < 256; ++i) {
        entries_[i] = static_cast<std::uint32_t>(std::clamp<std::int64_t>((i * rate) >> 8, 0, 255));
      }
      rate_ = rate;
      built_ = true;
    }
    return entries_;
  }

 private:
  std::array<std::uint32_t, 256> entries_{};
  std::int32_t rate_ = 0;
  bool built_ = false;
};

// Fills one block of the mosaic with its own top-left pixel.
void FillBlock(Pixel32* const* rows, std::int32_t left, std::int32_t top, std::int32_t right,
               std::int32_t bottom) {
  const Pixel32 value = rows[top][left];
  for (std::int32_t y = top; y < bottom; ++y) std::fill(rows[y] + left, rows[y] + right, value);
}

}  // namespace

std::int32_t SurfaceImpl::Mosaic(std::int32_t block, const Rect* rect) {
  // A block side must be positive; 0 and negative sizes are refused alike.
  if (block <= 0) return -2;
  const Rect r = ClipToSize(rect);
  if (r.IsEmpty()) return 0;
  Pixel32* const* rows = RowTable();
  // 64-bit steps: a block larger than the rectangle must not overflow.
  for (std::int64_t y = r.top; y < r.bottom; y += block) {
    const auto bottom = static_cast<std::int32_t>(std::min<std::int64_t>(y + block, r.bottom));
    for (std::int64_t x = r.left; x < r.right; x += block) {
      const auto right = static_cast<std::int32_t>(std::min<std::int64_t>(x + block, r.right));
      FillBlock(rows, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), right, bottom);
    }
  }
  return 0;
}

std::int32_t SurfaceImpl::Invert(const Rect* rect) {
  effects::ForEachPixel(*this, ClipToSize(rect), [](Pixel32& p) { p ^= 0x00FFFFFFu; });
  return 0;
}

std::int32_t SurfaceImpl::Brightness(std::int32_t rate, const Rect* rect) {
  thread_local BrightnessTable table;
  const auto& t = table.For(rate);
  effects::ForEachPixel(*this, ClipToSize(rect), [&t](Pixel32& p) {
    p = t[(p >> 16) & 0xFF] << 16 | t[(p >> 8) & 0xFF] << 8 | t[p & 0xFF];
  });
  return 0;
}

}  // namespace dusk
