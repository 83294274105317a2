// The row steps with MMX alone (no shuffles, no unsigned high multiply), four
// pixels a step; EMMS frees the floating-point registers before returning.
#include <mmintrin.h>

#include <cstring>

#include "dusk/effects/gray_rows.h"

namespace dusk::gray_rows {
namespace {

__m64 Load8(const void* p) {
  __m64 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The gray levels of two pixels, one in the low 16 bits of each 32-bit lane.
__m64 Gray2(__m64 p) {
  const __m64 byte = _mm_set1_pi32(0xFF);
  __m64 sum =
      _mm_add_pi32(_mm_add_pi32(_mm_and_si64(p, byte), _mm_and_si64(_mm_srli_pi32(p, 8), byte)),
                   _mm_and_si64(_mm_srli_pi32(p, 16), byte));
  return _mm_mulhi_pi16(sum, _mm_set1_pi16(kThird));
}

// Two pixels 0x00RRGGBB as their 6 bytes blue, green, red, 0 above.
__m64 Bgr2(__m64 p) {
  const __m64 low32 = _mm_set_pi32(0, -1);
  return _mm_or_si64(_mm_and_si64(p, low32), _mm_srli_si64(_mm_andnot_si64(low32, p), 8));
}

}  // namespace

std::int32_t GrayMmx(const Pixel32* src, std::int32_t count, std::uint8_t* gray) {
  std::int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m64 words = _mm_packs_pi32(Gray2(Load8(src + i)), Gray2(Load8(src + i + 2)));
    const int levels = _mm_cvtsi64_si32(_mm_packs_pu16(words, words));
    std::memcpy(gray + i, &levels, 4);
  }
  _mm_empty();
  return i;
}

std::int32_t TintMmx(const std::uint8_t* gray, std::int32_t count, GrayTint tint,
                     std::uint8_t* bgr) {
  // Lanes of one unpacked pixel: blue, green, red, alpha (multiplier 0).
  const __m64 multipliers =
      _mm_setr_pi16(static_cast<short>(tint.blue), static_cast<short>(tint.green),
                    static_cast<short>(tint.red), 0);
  auto tinted = [&](__m64 level) { return _mm_srli_pi16(_mm_mullo_pi16(level, multipliers), 8); };
  std::int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    int four;
    std::memcpy(&four, gray + i, 4);
    __m64 g = _mm_unpacklo_pi8(_mm_cvtsi32_si64(four), _mm_setzero_si64());  // g0 g1 g2 g3
    __m64 pairs0 = _mm_unpacklo_pi16(g, g);                                  // g0 g0 g1 g1
    __m64 pairs1 = _mm_unpackhi_pi16(g, g);                                  // g2 g2 g3 g3
    __m64 first = Bgr2(_mm_packs_pu16(tinted(_mm_unpacklo_pi32(pairs0, pairs0)),
                                      tinted(_mm_unpackhi_pi32(pairs0, pairs0))));
    __m64 second = Bgr2(_mm_packs_pu16(tinted(_mm_unpacklo_pi32(pairs1, pairs1)),
                                       tinted(_mm_unpackhi_pi32(pairs1, pairs1))));
    __m64 head = _mm_or_si64(first, _mm_slli_si64(second, 48));
    const int tail = _mm_cvtsi64_si32(_mm_srli_si64(second, 16));
    std::memcpy(bgr + 3 * i, &head, 8);
    std::memcpy(bgr + 3 * i + 8, &tail, 4);
  }
  _mm_empty();
  return i;
}

}  // namespace dusk::gray_rows
