// The bitmap row packing with AVX2, eight pixels (24 bytes) a step. Built
// with -mavx2 and called only when platform::HasAvx2(); nothing else here
// has external linkage.
#include <immintrin.h>

#include "dusk/surface/bmp_writer.h"

namespace dusk::bmp_rows {

std::int32_t PackBgrAvx2(const std::uint32_t* in, std::int32_t count, std::uint8_t* out) {
  // Blue, green, red of each half's four pixels into its bottom 12 bytes,
  // then the halves' 12 bytes side by side.
  const __m256i drop = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                        0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  std::int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(px, drop), join);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i), _mm256_castsi256_si128(bytes));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * i + 16),
                     _mm256_extracti128_si256(bytes, 1));
  }
  return i;
}

}  // namespace dusk::bmp_rows
