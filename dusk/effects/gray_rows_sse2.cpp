// The row steps with SSE2, eight gray levels or four tinted pixels a step.
#include <emmintrin.h>

#include <cstring>

#include "dusk/effects/gray_rows.h"

namespace dusk::gray_rows {
namespace {

// The gray levels of four pixels, one in the low 16 bits of each 32-bit lane.
__m128i Gray4(__m128i p) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  __m128i sum = _mm_add_epi32(
      _mm_add_epi32(_mm_and_si128(p, byte), _mm_and_si128(_mm_srli_epi32(p, 8), byte)),
      _mm_and_si128(_mm_srli_epi32(p, 16), byte));
  return _mm_mulhi_epi16(sum, _mm_set1_epi16(kThird));
}

// Four pixels 0x00RRGGBB as their 12 bytes blue, green, red, in the low 12
// bytes: each 64-bit half closes its gap first, then the halves meet.
void StoreBgr4(__m128i p, std::uint8_t* out) {
  const __m128i low32 = _mm_set_epi32(0, -1, 0, -1);
  __m128i halves =
      _mm_or_si128(_mm_and_si128(p, low32), _mm_srli_epi64(_mm_andnot_si128(low32, p), 8));
  const __m128i low64 = _mm_set_epi32(0, 0, -1, -1);
  __m128i bytes = _mm_or_si128(_mm_and_si128(halves, low64),
                               _mm_srli_si128(_mm_andnot_si128(low64, halves), 2));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
  const int last = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 8));
  std::memcpy(out + 8, &last, 4);
}

}  // namespace

std::int32_t GraySse2(const Pixel32* src, std::int32_t count, std::uint8_t* gray) {
  std::int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m128i a = Gray4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    __m128i b = Gray4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4)));
    __m128i words = _mm_packs_epi32(a, b);  // levels 0-255 pass unchanged
    _mm_storel_epi64(reinterpret_cast<__m128i*>(gray + i), _mm_packus_epi16(words, words));
  }
  return i;
}

std::int32_t TintSse2(const std::uint8_t* gray, std::int32_t count, GrayTint tint,
                      std::uint8_t* bgr) {
  // Lanes of two unpacked pixels: blue, green, red, alpha (multiplier 0).
  const __m128i multipliers =
      _mm_setr_epi16(static_cast<short>(tint.blue), static_cast<short>(tint.green),
                     static_cast<short>(tint.red), 0, static_cast<short>(tint.blue),
                     static_cast<short>(tint.green), static_cast<short>(tint.red), 0);
  auto tinted = [&](__m128i levels) {  // two pixels, each gray level in four lanes
    return _mm_srli_epi16(_mm_mullo_epi16(levels, multipliers), 8);
  };
  std::int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m128i g = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(gray + i)),
                                  _mm_setzero_si128());
    __m128i pairs0 = _mm_unpacklo_epi16(g, g);  // g0 g0 g1 g1 g2 g2 g3 g3
    __m128i pairs1 = _mm_unpackhi_epi16(g, g);  // g4 ... g7
    __m128i p0 = _mm_packus_epi16(tinted(_mm_unpacklo_epi32(pairs0, pairs0)),
                                  tinted(_mm_unpackhi_epi32(pairs0, pairs0)));
    __m128i p1 = _mm_packus_epi16(tinted(_mm_unpacklo_epi32(pairs1, pairs1)),
                                  tinted(_mm_unpackhi_epi32(pairs1, pairs1)));
    StoreBgr4(p0, bgr + 3 * i);
    StoreBgr4(p1, bgr + 3 * i + 12);
  }
  return i;
}

}  // namespace dusk::gray_rows
