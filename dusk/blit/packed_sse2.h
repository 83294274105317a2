// The packed instructions of the packed blit family, 128-bit SSE2 form: a
// register holds four pixels (two of the 64-bit form's registers); unpacked,
// two pixels as 16-bit lanes blue, green, red, alpha. SSE2 registers share
// nothing with the floating-point unit, so Finish has nothing to do.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "dusk/base/types.h"

namespace dusk::packed {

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

}  // namespace dusk::packed
