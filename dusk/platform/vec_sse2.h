// The 128-bit SSE2 vector that the packed blits and the row steps are
// written over: a register holds four pixels (two of the 64-bit form's
// registers); unpacked, two pixels as 16-bit lanes blue, green, red, alpha.
// SSE2 registers share nothing with the floating-point unit, so Finish has
// nothing to do. Like all code for one instruction set it lives in that
// set's namespace (cmake/check_simd_symbols.sh).
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dusk/base/types.h"

namespace dusk::sse2 {

struct Vec128 {
  __m128i v;

  static constexpr int kPixels = 4;
  // Bytes to align destination rows to, or 0 (packed_rules.h, LeadTo).
  static constexpr std::size_t kAlign = 0;
  static Vec128 Load(const Pixel32* p) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
  }
  static void Store(Pixel32* p, Vec128 a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a.v); }
  // s[cols[i]] in lane i.
  static Vec128 Gather(const Pixel32* s, const std::int32_t* cols) {
    return {_mm_setr_epi32(static_cast<int>(s[cols[0]]), static_cast<int>(s[cols[1]]),
                           static_cast<int>(s[cols[2]]), static_cast<int>(s[cols[3]]))};
  }
  // One pixel in lane 0, the other lanes 0.
  static Vec128 Load1(Pixel32 p) { return {_mm_cvtsi32_si128(static_cast<int>(p))}; }
  static Pixel32 Lane0(Vec128 a) { return static_cast<Pixel32>(_mm_cvtsi128_si32(a.v)); }
  static Vec128 Splat32(std::uint32_t x) { return {_mm_set1_epi32(static_cast<int>(x))}; }
  static Vec128 Splat16(std::uint16_t x) { return {_mm_set1_epi16(static_cast<short>(x))}; }
  // 0xFFFF in the blue, green and red lanes of unpacked pixels, 0 in alpha.
  static Vec128 ColourLanes16() { return {_mm_set1_epi64x(0x0000FFFFFFFFFFFFll)}; }
  static void Finish() {}

  // Bytes: a whole register, and its first kPixels bytes.
  static void StoreBytes(std::uint8_t* p, Vec128 a) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a.v);
  }
  static void StoreQuarter(std::uint8_t* p, Vec128 a) {
    const int low = _mm_cvtsi128_si32(a.v);
    std::memcpy(p, &low, sizeof low);
  }
  // The kPixels levels at g, each in both 16-bit halves of its pixel's lane.
  static Vec128 LevelPairs(const std::uint8_t* g) {
    int four;
    std::memcpy(&four, g, sizeof four);
    const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), _mm_setzero_si128());
    return {_mm_unpacklo_epi16(words, words)};
  }
  // Blue, green and red of each pixel, 3 x kPixels bytes at out; alpha is
  // dropped. Each 64-bit half closes its gap first, then the halves meet.
  static void StoreBgr(std::uint8_t* out, Vec128 p) {
    const __m128i first = _mm_set1_epi64x(0x0000000000FFFFFFll);
    const __m128i second = _mm_set1_epi64x(0x00FFFFFF00000000ll);
    const __m128i halves =
        _mm_or_si128(_mm_and_si128(p.v, first), _mm_srli_epi64(_mm_and_si128(p.v, second), 8));
    const __m128i low64 = _mm_set_epi32(0, 0, -1, -1);
    const __m128i bytes = _mm_or_si128(_mm_and_si128(halves, low64),
                                       _mm_srli_si128(_mm_andnot_si128(low64, halves), 2));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
    const int last = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 8));
    std::memcpy(out + 8, &last, sizeof last);
  }
};

inline Vec128 operator&(Vec128 a, Vec128 b) { return {_mm_and_si128(a.v, b.v)}; }
inline Vec128 operator|(Vec128 a, Vec128 b) { return {_mm_or_si128(a.v, b.v)}; }
inline Vec128 operator^(Vec128 a, Vec128 b) { return {_mm_xor_si128(a.v, b.v)}; }

inline Vec128 Add32(Vec128 a, Vec128 b) { return {_mm_add_epi32(a.v, b.v)}; }
inline Vec128 Sub16(Vec128 a, Vec128 b) { return {_mm_sub_epi16(a.v, b.v)}; }
inline Vec128 AddSatU8(Vec128 a, Vec128 b) { return {_mm_adds_epu8(a.v, b.v)}; }
inline Vec128 SubSatU8(Vec128 a, Vec128 b) { return {_mm_subs_epu8(a.v, b.v)}; }
// Low 16 bits of each 16-bit product.
inline Vec128 MulLo16(Vec128 a, Vec128 b) { return {_mm_mullo_epi16(a.v, b.v)}; }
inline Vec128 CmpEq32(Vec128 a, Vec128 b) { return {_mm_cmpeq_epi32(a.v, b.v)}; }
inline Vec128 CmpEq16(Vec128 a, Vec128 b) { return {_mm_cmpeq_epi16(a.v, b.v)}; }

template <int n>
Vec128 Srl32(Vec128 a) {
  return {_mm_srli_epi32(a.v, n)};
}
template <int n>
Vec128 Srl16(Vec128 a) {
  return {_mm_srli_epi16(a.v, n)};
}
template <int n>
Vec128 Sll32(Vec128 a) {
  return {_mm_slli_epi32(a.v, n)};
}
// High 16 bits of each signed 16-bit product.
inline Vec128 MulHi16(Vec128 a, Vec128 b) { return {_mm_mulhi_epi16(a.v, b.v)}; }

// Blue + green + red of each pixel, in its 32-bit lane.
inline Vec128 SumColour(Vec128 p) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  return {_mm_add_epi32(
      _mm_add_epi32(_mm_and_si128(p.v, byte), _mm_and_si128(_mm_srli_epi32(p.v, 8), byte)),
      _mm_and_si128(_mm_srli_epi32(p.v, 16), byte))};
}
// Four registers of 32-bit lanes, each 0-255, as one register of their
// bytes in order.
inline Vec128 Narrow32To8(Vec128 a, Vec128 b, Vec128 c, Vec128 d) {
  return {_mm_packus_epi16(_mm_packs_epi32(a.v, b.v), _mm_packs_epi32(c.v, d.v))};
}

// Bytes to 16-bit lanes: the lower pixels, the upper pixels.
inline Vec128 UnpackLo8(Vec128 a) { return {_mm_unpacklo_epi8(a.v, _mm_setzero_si128())}; }
inline Vec128 UnpackHi8(Vec128 a) { return {_mm_unpackhi_epi8(a.v, _mm_setzero_si128())}; }
// 16-bit lanes back to bytes with unsigned saturation, a's pixels first.
inline Vec128 PackU16(Vec128 a, Vec128 b) { return {_mm_packus_epi16(a.v, b.v)}; }

// Each unpacked pixel's alpha lane copied into all four of its lanes.
inline Vec128 BroadcastAlpha16(Vec128 a) {
  return {_mm_shufflehi_epi16(_mm_shufflelo_epi16(a.v, 0xFF), 0xFF)};
}

// The pixels in reverse order.
inline Vec128 Reverse(Vec128 a) { return {_mm_shuffle_epi32(a.v, 0x1B)}; }

}  // namespace dusk::sse2
