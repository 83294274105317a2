// The packed instructions of the packed blit family, 256-bit AVX2 form: a
// register holds eight pixels. Unpacking and packing work within each
// 128-bit half, as in the SSE2 form: UnpackLo8 takes pixels 0, 1 and 4, 5,
// UnpackHi8 pixels 2, 3 and 6, 7, and PackU16 puts them back in their
// places, so rules that unpack, compute per lane and pack see every pixel in
// its own lane. Include this only from files built with -mavx2.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "dusk/base/types.h"

namespace dusk::packed {

struct Vec256 {
  __m256i v;

  static constexpr int kPixels = 8;
  // Bytes to align destination rows to, or 0 (packed_rules.h, LeadTo).
  static constexpr std::size_t kAlign = 32;
  static Vec256 Load(const Pixel32* p) {
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))};
  }
  static void Store(Pixel32* p, Vec256 a) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), a.v);
  }
  // s[cols[i]] in lane i: eight loads and inserts, which ran at one and a
  // half times the speed of the gather instruction on the processors
  // measured (bench/blit_bench, stretched rows).
  static Vec256 Gather(const Pixel32* s, const std::int32_t* cols) {
    const auto at = [&](int i) { return static_cast<int>(s[cols[i]]); };
    return {_mm256_setr_epi32(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7))};
  }
  // One pixel in lane 0, the other lanes 0.
  static Vec256 Load1(Pixel32 p) {
    return {_mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(p)))};
  }
  static Pixel32 Lane0(Vec256 a) {
    return static_cast<Pixel32>(_mm_cvtsi128_si32(_mm256_castsi256_si128(a.v)));
  }
  static Vec256 Splat32(std::uint32_t x) { return {_mm256_set1_epi32(static_cast<int>(x))}; }
  static Vec256 Splat16(std::uint16_t x) { return {_mm256_set1_epi16(static_cast<short>(x))}; }
  // 0xFFFF in the blue, green and red lanes of unpacked pixels, 0 in alpha.
  static Vec256 ColourLanes16() { return {_mm256_set1_epi64x(0x0000FFFFFFFFFFFFll)}; }
  static void Finish() {}
};

inline Vec256 operator&(Vec256 a, Vec256 b) { return {_mm256_and_si256(a.v, b.v)}; }
inline Vec256 operator|(Vec256 a, Vec256 b) { return {_mm256_or_si256(a.v, b.v)}; }
inline Vec256 operator^(Vec256 a, Vec256 b) { return {_mm256_xor_si256(a.v, b.v)}; }

inline Vec256 Add32(Vec256 a, Vec256 b) { return {_mm256_add_epi32(a.v, b.v)}; }
inline Vec256 Sub16(Vec256 a, Vec256 b) { return {_mm256_sub_epi16(a.v, b.v)}; }
inline Vec256 AddSatU8(Vec256 a, Vec256 b) { return {_mm256_adds_epu8(a.v, b.v)}; }
inline Vec256 SubSatU8(Vec256 a, Vec256 b) { return {_mm256_subs_epu8(a.v, b.v)}; }
// Low 16 bits of each 16-bit product.
inline Vec256 MulLo16(Vec256 a, Vec256 b) { return {_mm256_mullo_epi16(a.v, b.v)}; }
inline Vec256 CmpEq32(Vec256 a, Vec256 b) { return {_mm256_cmpeq_epi32(a.v, b.v)}; }
inline Vec256 CmpEq16(Vec256 a, Vec256 b) { return {_mm256_cmpeq_epi16(a.v, b.v)}; }

template <int n>
Vec256 Srl32(Vec256 a) {
  return {_mm256_srli_epi32(a.v, n)};
}
template <int n>
Vec256 Srl16(Vec256 a) {
  return {_mm256_srli_epi16(a.v, n)};
}

inline Vec256 UnpackLo8(Vec256 a) { return {_mm256_unpacklo_epi8(a.v, _mm256_setzero_si256())}; }
inline Vec256 UnpackHi8(Vec256 a) { return {_mm256_unpackhi_epi8(a.v, _mm256_setzero_si256())}; }
// 16-bit lanes back to bytes with unsigned saturation, per 128-bit half.
inline Vec256 PackU16(Vec256 a, Vec256 b) { return {_mm256_packus_epi16(a.v, b.v)}; }

// Each unpacked pixel's alpha lane copied into all four of its lanes.
inline Vec256 BroadcastAlpha16(Vec256 a) {
  return {_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a.v, 0xFF), 0xFF)};
}

// The pixels in reverse order.
inline Vec256 Reverse(Vec256 a) {
  return {_mm256_permutevar8x32_epi32(a.v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0))};
}

}  // namespace dusk::packed
