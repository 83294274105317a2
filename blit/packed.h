// The packed instructions the packed blit family is written in, over one
// small vector type. This is the 128-bit SSE2 form: a register holds four
// pixels, that is two of the 64-bit registers (two pixels each) the family
// was designed around; unpacked, a register holds two pixels as 16-bit
// lanes blue, green, red, alpha. SSE2 registers share nothing with the
// floating-point unit, so Finish (the end-of-blit EMMS of the 64-bit form)
// has nothing to do here.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "platform/types.h"

namespace dusk::packed {

struct Vec {
  __m128i v;
};

inline Vec Load4(const Pixel32* p) {
  return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
}
inline void Store4(Pixel32* p, Vec a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a.v); }
// One pixel in lane 0, the other lanes 0.
inline Vec Load1(Pixel32 p) { return {_mm_cvtsi32_si128(static_cast<int>(p))}; }
inline Pixel32 Lane0(Vec a) { return static_cast<Pixel32>(_mm_cvtsi128_si32(a.v)); }
inline Vec Splat32(std::uint32_t x) { return {_mm_set1_epi32(static_cast<int>(x))}; }
inline Vec Splat16(std::uint16_t x) { return {_mm_set1_epi16(static_cast<short>(x))}; }
inline Vec Set32(std::uint32_t l3, std::uint32_t l2, std::uint32_t l1, std::uint32_t l0) {
  return {_mm_set_epi32(int(l3), int(l2), int(l1), int(l0))};
}
inline Vec Zero() { return {_mm_setzero_si128()}; }

inline Vec operator&(Vec a, Vec b) { return {_mm_and_si128(a.v, b.v)}; }
inline Vec operator|(Vec a, Vec b) { return {_mm_or_si128(a.v, b.v)}; }
inline Vec operator^(Vec a, Vec b) { return {_mm_xor_si128(a.v, b.v)}; }

inline Vec Add32(Vec a, Vec b) { return {_mm_add_epi32(a.v, b.v)}; }
inline Vec Sub16(Vec a, Vec b) { return {_mm_sub_epi16(a.v, b.v)}; }
inline Vec AddSatU8(Vec a, Vec b) { return {_mm_adds_epu8(a.v, b.v)}; }
inline Vec SubSatU8(Vec a, Vec b) { return {_mm_subs_epu8(a.v, b.v)}; }
// Low 16 bits of each 16-bit product.
inline Vec MulLo16(Vec a, Vec b) { return {_mm_mullo_epi16(a.v, b.v)}; }

inline Vec CmpEq32(Vec a, Vec b) { return {_mm_cmpeq_epi32(a.v, b.v)}; }
inline Vec CmpEq16(Vec a, Vec b) { return {_mm_cmpeq_epi16(a.v, b.v)}; }

template <int n>
Vec Srl32(Vec a) {
  return {_mm_srli_epi32(a.v, n)};
}
template <int n>
Vec Srl16(Vec a) {
  return {_mm_srli_epi16(a.v, n)};
}

// Bytes to 16-bit lanes: the low two pixels, the high two pixels.
inline Vec UnpackLo8(Vec a) { return {_mm_unpacklo_epi8(a.v, _mm_setzero_si128())}; }
inline Vec UnpackHi8(Vec a) { return {_mm_unpackhi_epi8(a.v, _mm_setzero_si128())}; }
// 16-bit lanes back to bytes with unsigned saturation, a's pixels first.
inline Vec PackU16(Vec a, Vec b) { return {_mm_packus_epi16(a.v, b.v)}; }

// Each unpacked pixel's alpha lane copied into all four of its lanes.
inline Vec BroadcastAlpha16(Vec a) {
  return {_mm_shufflehi_epi16(_mm_shufflelo_epi16(a.v, 0xFF), 0xFF)};
}

// The four pixels in reverse order.
inline Vec Reverse4(Vec a) { return {_mm_shuffle_epi32(a.v, 0x1B)}; }

inline void Finish() {}

}  // namespace dusk::packed
