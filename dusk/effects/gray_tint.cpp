#include "dusk/effects/gray_tint.h"

#include "dusk/effects/gray_rows.h"
#include "dusk/platform/cpu.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dusk {
namespace {

#if defined(__SSE2__)
// Four pixels at a time in 16-bit lanes (see gray_rows.h for the exactness of
// the division). The results are those of GrayTint::Apply.
std::int32_t TintRowSse2(Pixel32* row, std::int32_t count, GrayTint tint) {
  const __m128i third = _mm_set1_epi16(gray_rows::kThird);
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
    __m128i gray = _mm_mulhi_epi16(sum, third);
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

bool FitsLanes(GrayTint tint) { return tint.red <= 256 && tint.green <= 256 && tint.blue <= 256; }

}  // namespace

void TintRow(Pixel32* row, std::int32_t count, GrayTint tint) {
  std::int32_t i = 0;
#if defined(__SSE2__)
  // Multipliers above 256 lie outside the contract; the word-wide rule keeps
  // its own results for them, which 16-bit lanes could not.
  if (FitsLanes(tint)) i = TintRowSse2(row, count, tint);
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

bool HasTintForm(TintForm form) {
  switch (form) {
    case TintForm::kPortable:
      return true;
    case TintForm::kSse2:
#if defined(__x86_64__)
      return true;
#else
      return false;
#endif
    case TintForm::kMmx:
#if defined(__x86_64__)
      return true;
#elif defined(__i386__) && defined(__MMX__)
      return CpuLevel() >= 3;
#else
      return false;
#endif
    case TintForm::kAvx2:
#if defined(DUSK_AVX2_FORMS)
      return platform::HasAvx2();
#else
      return false;
#endif
  }
  return false;
}

TintForm BestTintForm() {
  static const TintForm best = HasTintForm(TintForm::kAvx2)  ? TintForm::kAvx2
                               : HasTintForm(TintForm::kSse2) ? TintForm::kSse2
                               : HasTintForm(TintForm::kMmx) ? TintForm::kMmx
                                                             : TintForm::kPortable;
  return best;
}

void GrayRow(const Pixel32* src, std::int32_t count, std::uint8_t* gray, TintForm form) {
  std::int32_t i = 0;
#if defined(DUSK_AVX2_FORMS)
  if (form == TintForm::kAvx2) i = gray_rows::GrayAvx2(src, count, gray);
#endif
#if defined(__x86_64__)
  if (form == TintForm::kSse2) i = gray_rows::GraySse2(src, count, gray);
#endif
#if defined(__x86_64__) || (defined(__i386__) && defined(__MMX__))
  if (form == TintForm::kMmx) i = gray_rows::GrayMmx(src, count, gray);
#endif
  for (; i < count; ++i) gray[i] = static_cast<std::uint8_t>(GrayTint::GrayLevel(src[i]));
}

void TintGrayRow(const std::uint8_t* gray, std::int32_t count, GrayTint tint, std::uint8_t* bgr,
                 TintForm form) {
  std::int32_t i = 0;
  if (FitsLanes(tint)) {
#if defined(DUSK_AVX2_FORMS)
    if (form == TintForm::kAvx2) i = gray_rows::TintAvx2(gray, count, tint, bgr);
#endif
#if defined(__x86_64__)
    if (form == TintForm::kSse2) i = gray_rows::TintSse2(gray, count, tint, bgr);
#endif
#if defined(__x86_64__) || (defined(__i386__) && defined(__MMX__))
    if (form == TintForm::kMmx) i = gray_rows::TintMmx(gray, count, tint, bgr);
#endif
  }
  for (; i < count; ++i) {
    const Pixel32 p = tint.OfGray(gray[i]);
    bgr[3 * i] = static_cast<std::uint8_t>(p);
    bgr[3 * i + 1] = static_cast<std::uint8_t>(p >> 8);
    bgr[3 * i + 2] = static_cast<std::uint8_t>(p >> 16);
  }
}

}  // namespace dusk
