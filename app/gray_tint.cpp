#include "app/gray_tint.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dusk {
namespace {

#if defined(__SSE2__)
// Four pixels at a time in 16-bit lanes. The sum R + G + B is at most 765,
// and (sum x 43691) >> 17 equals sum / 3 for every sum below 98304, so the
// division is exact; products of a multiplier up to 256 and a gray level up to
// 255 fit 16 bits. The results are those of GrayTint::Apply.
std::int32_t TintRowSse2(Pixel32* row, std::int32_t count, GrayTint tint) {
  const __m128i third = _mm_set1_epi16(static_cast<short>(43691));
  // Lanes of one unpacked pixel: blue, green, red, alpha.
  const __m128i multipliers =
      _mm_setr_epi16(static_cast<short>(tint.blue), static_cast<short>(tint.green),
                     static_cast<short>(tint.red), 0, static_cast<short>(tint.blue),
                     static_cast<short>(tint.green), static_cast<short>(tint.red), 0);
  std::int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    __m128i blue = _mm_and_si128(p, _mm_set1_epi32(0xFF));
    __m128i green = _mm_and_si128(_mm_srli_epi32(p, 8), _mm_set1_epi32(0xFF));
    __m128i red = _mm_and_si128(_mm_srli_epi32(p, 16), _mm_set1_epi32(0xFF));
    __m128i sum = _mm_add_epi32(_mm_add_epi32(blue, green), red);  // one per 32-bit lane
    // 16-bit lanes hold sum in the low half of each 32-bit lane, 0 above.
    __m128i gray = _mm_srli_epi16(_mm_mulhi_epu16(sum, third), 1);
    // Spread each pixel's gray level over its four 16-bit channel lanes.
    __m128i gray16 = _mm_or_si128(gray, _mm_slli_epi32(gray, 16));
    __m128i lo = _mm_unpacklo_epi32(gray16, gray16);  // pixels 0, 1
    __m128i hi = _mm_unpackhi_epi32(gray16, gray16);  // pixels 2, 3
    lo = _mm_srli_epi16(_mm_mullo_epi16(lo, multipliers), 8);
    hi = _mm_srli_epi16(_mm_mullo_epi16(hi, multipliers), 8);
    __m128i out = _mm_packus_epi16(lo, hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), out);
  }
  return i;
}
#endif

}  // namespace

void TintRow(Pixel32* row, std::int32_t count, GrayTint tint) {
  std::int32_t i = 0;
#if defined(__SSE2__)
  // Multipliers above 256 lie outside the contract; the word-wide rule keeps
  // its own results for them, which 16-bit lanes could not.
  if (tint.red <= 256 && tint.green <= 256 && tint.blue <= 256) i = TintRowSse2(row, count, tint);
#endif
  for (; i < count; ++i) tint(row + i, row + i);
}

std::int32_t TintRect(Surface& surface, GrayTint tint, const Rect* rect) {
  SurfaceImpl* impl = surface.GetImpl();
  if (impl == nullptr) return 0;
  Rect r = impl->ClipToSize(rect);
  if (r.IsEmpty()) return 0;
  Pixel32* first = impl->GetPixels();
  std::int32_t width = impl->SizeRect().right;
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    TintRow(first + std::size_t(y) * width + r.left, r.right - r.left, tint);
  }
  return 0;
}

}  // namespace dusk
