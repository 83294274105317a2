// The 256-bit AVX2 vector that the packed blits and the row steps are
// written over: a register holds eight pixels. Unpacking and packing work
// within each 128-bit half, as in the SSE2 form: UnpackLo8 takes pixels 0, 1
// and 4, 5, UnpackHi8 pixels 2, 3 and 6, 7, and PackU16 puts them back in
// their places, so rules that unpack, compute per lane and pack see every
// pixel in its own lane. Include this only from files built with -mavx2,
// whose code lives in dusk::avx2 (cmake/check_simd_symbols.sh).
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dusk/base/types.h"

namespace dusk::avx2 {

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

  // Bytes: a whole register, and its first kPixels bytes.
  static void StoreBytes(std::uint8_t* p, Vec256 a) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), a.v);
  }
  static void StoreQuarter(std::uint8_t* p, Vec256 a) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(a.v));
  }
  // The kPixels levels at g, each in both 16-bit halves of its pixel's lane:
  // the eight bytes in both 128-bit halves, levels 0-3 spread in the lower
  // one and 4-7 in the upper.
  static Vec256 LevelPairs(const std::uint8_t* g) {
    long long eight;
    std::memcpy(&eight, g, sizeof eight);
    const __m256i spread = _mm256_setr_epi8(0, -1, 0, -1, 1, -1, 1, -1, 2, -1, 2, -1, 3, -1, 3, -1,
                                            4, -1, 4, -1, 5, -1, 5, -1, 6, -1, 6, -1, 7, -1, 7, -1);
    return {_mm256_shuffle_epi8(_mm256_set1_epi64x(eight), spread)};
  }
  // Blue, green and red of each pixel, 24 bytes at out; alpha is dropped.
  // Each half's four pixels go to its bottom 12 bytes, then the halves'
  // 12 bytes side by side.
  static void StoreBgr(std::uint8_t* out, Vec256 p) {
    const __m256i drop = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                          1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(p.v, drop), join);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(bytes, 1));
  }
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
template <int n>
Vec256 Sll32(Vec256 a) {
  return {_mm256_slli_epi32(a.v, n)};
}
// High 16 bits of each signed 16-bit product.
inline Vec256 MulHi16(Vec256 a, Vec256 b) { return {_mm256_mulhi_epi16(a.v, b.v)}; }

// Blue + green + red of each pixel, in its 32-bit lane: byte pairs (blue +
// green, red + 0) added into 16-bit lanes, then the two lanes of a pixel.
inline Vec256 SumColour(Vec256 p) {
  const __m256i pairs = _mm256_maddubs_epi16(p.v, _mm256_set1_epi32(0x00010101));
  return {_mm256_madd_epi16(pairs, _mm256_set1_epi16(1))};
}
// Four registers of 32-bit lanes, each 0-255, as one register of their
// bytes in order: the packs work within 128-bit halves, and the permutation
// puts their groups of four bytes back in pixel order.
inline Vec256 Narrow32To8(Vec256 a, Vec256 b, Vec256 c, Vec256 d) {
  const __m256i bytes =
      _mm256_packus_epi16(_mm256_packs_epi32(a.v, b.v), _mm256_packs_epi32(c.v, d.v));
  return {_mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7))};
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

}  // namespace dusk::avx2
