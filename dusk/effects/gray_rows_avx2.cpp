// The row steps with AVX2, 32 gray levels or 16 tinted pixels a step. Built
// with -mavx2 and called only when platform::HasAvx2(); everything here but
// the two entry points has internal linkage, so no shared inline function
// is compiled with AVX2 instructions.
#include <immintrin.h>

#include "dusk/effects/gray_rows.h"

namespace dusk::gray_rows {
namespace {

// R + G + B of eight pixels, one in each 32-bit lane: byte pairs (blue +
// green, red + 0) added into 16-bit lanes, then the two lanes of a pixel.
__m256i Sums8(const Pixel32* p) {
  const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i pairs = _mm256_maddubs_epi16(px, _mm256_set1_epi32(0x00010101));
  return _mm256_madd_epi16(pairs, _mm256_set1_epi16(1));
}

// The gray levels of eight pixels, one in the low 16 bits of each 32-bit lane.
__m256i Gray8(const Pixel32* p) { return _mm256_mulhi_epi16(Sums8(p), _mm256_set1_epi16(kThird)); }

// Eight pixels as 24 bytes blue, green, red at out, from the 12 bytes of
// four pixels at the bottom of each 128-bit half.
void Store24(__m256i halves, std::uint8_t* out) {
  const __m256i joined =
      _mm256_permutevar8x32_epi32(halves, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(joined));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(joined, 1));
}

}  // namespace

std::int32_t GrayAvx2(const Pixel32* src, std::int32_t count, std::uint8_t* gray) {
  // The packs work within 128-bit halves; this puts their 32-bit groups of
  // four levels back in pixel order.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  std::int32_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m256i ab = _mm256_packs_epi32(Gray8(src + i), Gray8(src + i + 8));
    const __m256i cd = _mm256_packs_epi32(Gray8(src + i + 16), Gray8(src + i + 24));
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(ab, cd), order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(gray + i), bytes);
  }
  for (; i + 8 <= count; i += 8) {
    const __m256i words = _mm256_packs_epi32(Gray8(src + i), _mm256_setzero_si256());
    const __m256i bytes = _mm256_packus_epi16(words, words);  // levels 0-3 | levels 4-7
    const __m128i both = _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes),
                                            _mm256_extracti128_si256(bytes, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(gray + i), both);
  }
  return i;
}

std::int32_t TintAvx2(const std::uint8_t* gray, std::int32_t count, GrayTint tint,
                      std::uint8_t* bgr) {
  // Per pixel two 16-bit lanes, each the gray level: multiplied by (blue,
  // green) and by (red, 0).
  const __m256i blueGreen = _mm256_set1_epi32(static_cast<int>(tint.blue | tint.green << 16));
  const __m256i red = _mm256_set1_epi32(static_cast<int>(tint.red));
  // Gray byte k of a 16-byte group into both 16-bit lanes of pixel k's
  // 32-bit lane: pixels 0-3 and 4-7 in the halves, or 8-11 and 12-15.
  const __m256i spreadLow = _mm256_setr_epi8(0, -1, 0, -1, 1, -1, 1, -1, 2, -1, 2, -1, 3, -1, 3, -1,
                                             4, -1, 4, -1, 5, -1, 5, -1, 6, -1, 6, -1, 7, -1, 7, -1);
  const __m256i spreadHigh = _mm256_add_epi8(spreadLow, _mm256_set1_epi16(8));
  // After the pack each half holds blue, green of four pixels, then red, 0:
  // these pick blue, green, red per pixel into its bottom 12 bytes.
  const __m256i gather = _mm256_setr_epi8(0, 1, 8, 2, 3, 10, 4, 5, 12, 6, 7, 14, -1, -1, -1, -1,
                                          0, 1, 8, 2, 3, 10, 4, 5, 12, 6, 7, 14, -1, -1, -1, -1);
  auto eight = [&](__m256i levels, std::uint8_t* out) {
    const __m256i bg = _mm256_srli_epi16(_mm256_mullo_epi16(levels, blueGreen), 8);
    const __m256i r = _mm256_srli_epi16(_mm256_mullo_epi16(levels, red), 8);
    Store24(_mm256_shuffle_epi8(_mm256_packus_epi16(bg, r), gather), out);
  };
  std::int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i g = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(gray + i)));
    eight(_mm256_shuffle_epi8(g, spreadLow), bgr + 3 * i);
    eight(_mm256_shuffle_epi8(g, spreadHigh), bgr + 3 * i + 24);
  }
  return i;
}

}  // namespace dusk::gray_rows
