// The 64-bit MMX vector that the packed blits and the row steps are written
// over: a register holds two pixels; unpacked, one pixel as 16-bit lanes
// blue, green, red, alpha. Only MMX instructions are used (no shuffles).
// The registers are the floating-point unit's, so Finish ends every blit
// and row with EMMS. Like all code for one instruction set it lives in that
// set's namespace (cmake/check_simd_symbols.sh).
#pragma once

#include <mmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dusk/base/types.h"

namespace dusk::mmx {

struct Vec64 {
  __m64 v;

  static constexpr int kPixels = 2;
  // Bytes to align destination rows to, or 0 (packed_rules.h, LeadTo).
  static constexpr std::size_t kAlign = 0;
  static Vec64 Load(const Pixel32* p) {
    Vec64 a;
    std::memcpy(&a.v, p, sizeof a.v);
    return a;
  }
  static void Store(Pixel32* p, Vec64 a) { std::memcpy(p, &a.v, sizeof a.v); }
  // s[cols[0]] and s[cols[1]].
  static Vec64 Gather(const Pixel32* s, const std::int32_t* cols) {
    return {_mm_set_pi32(static_cast<int>(s[cols[1]]), static_cast<int>(s[cols[0]]))};
  }
  // One pixel in lane 0, the other lane 0.
  static Vec64 Load1(Pixel32 p) { return {_mm_cvtsi32_si64(static_cast<int>(p))}; }
  static Pixel32 Lane0(Vec64 a) { return static_cast<Pixel32>(_mm_cvtsi64_si32(a.v)); }
  static Vec64 Splat32(std::uint32_t x) { return {_mm_set1_pi32(static_cast<int>(x))}; }
  static Vec64 Splat16(std::uint16_t x) { return {_mm_set1_pi16(static_cast<short>(x))}; }
  // 0xFFFF in the blue, green and red lanes of an unpacked pixel, 0 in alpha.
  static Vec64 ColourLanes16() { return {_mm_set_pi32(0x0000FFFF, static_cast<int>(0xFFFFFFFFu))}; }
  static void Finish() { _mm_empty(); }

  // Bytes: a whole register, and its first kPixels bytes.
  static void StoreBytes(std::uint8_t* p, Vec64 a) { std::memcpy(p, &a.v, sizeof a.v); }
  static void StoreQuarter(std::uint8_t* p, Vec64 a) {
    const auto low = static_cast<std::uint16_t>(_mm_cvtsi64_si32(a.v));
    std::memcpy(p, &low, sizeof low);
  }
  // The kPixels levels at g, each in both 16-bit halves of its pixel's lane.
  static Vec64 LevelPairs(const std::uint8_t* g) {
    std::uint16_t two;
    std::memcpy(&two, g, sizeof two);
    const __m64 words = _mm_unpacklo_pi8(_mm_cvtsi32_si64(two), _mm_setzero_si64());
    return {_mm_unpacklo_pi16(words, words)};
  }
  // Blue, green and red of both pixels, 6 bytes at out; alpha is dropped.
  static void StoreBgr(std::uint8_t* out, Vec64 p) {
    const __m64 bytes =
        _mm_or_si64(_mm_and_si64(p.v, _mm_set_pi32(0, 0x00FFFFFF)),
                    _mm_srli_si64(_mm_and_si64(p.v, _mm_set_pi32(0x00FFFFFF, 0)), 8));
    const int low = _mm_cvtsi64_si32(bytes);
    const auto high = static_cast<std::uint16_t>(_mm_cvtsi64_si32(_mm_srli_si64(bytes, 32)));
    std::memcpy(out, &low, sizeof low);
    std::memcpy(out + 4, &high, sizeof high);
  }
};

inline Vec64 operator&(Vec64 a, Vec64 b) { return {_mm_and_si64(a.v, b.v)}; }
inline Vec64 operator|(Vec64 a, Vec64 b) { return {_mm_or_si64(a.v, b.v)}; }
inline Vec64 operator^(Vec64 a, Vec64 b) { return {_mm_xor_si64(a.v, b.v)}; }

inline Vec64 Add32(Vec64 a, Vec64 b) { return {_mm_add_pi32(a.v, b.v)}; }
inline Vec64 Sub16(Vec64 a, Vec64 b) { return {_mm_sub_pi16(a.v, b.v)}; }
inline Vec64 AddSatU8(Vec64 a, Vec64 b) { return {_mm_adds_pu8(a.v, b.v)}; }
inline Vec64 SubSatU8(Vec64 a, Vec64 b) { return {_mm_subs_pu8(a.v, b.v)}; }
// Low 16 bits of each 16-bit product.
inline Vec64 MulLo16(Vec64 a, Vec64 b) { return {_mm_mullo_pi16(a.v, b.v)}; }
inline Vec64 CmpEq32(Vec64 a, Vec64 b) { return {_mm_cmpeq_pi32(a.v, b.v)}; }
inline Vec64 CmpEq16(Vec64 a, Vec64 b) { return {_mm_cmpeq_pi16(a.v, b.v)}; }

template <int n>
Vec64 Srl32(Vec64 a) {
  return {_mm_srli_pi32(a.v, n)};
}
template <int n>
Vec64 Srl16(Vec64 a) {
  return {_mm_srli_pi16(a.v, n)};
}
template <int n>
Vec64 Sll32(Vec64 a) {
  return {_mm_slli_pi32(a.v, n)};
}
// High 16 bits of each signed 16-bit product.
inline Vec64 MulHi16(Vec64 a, Vec64 b) { return {_mm_mulhi_pi16(a.v, b.v)}; }

// Blue + green + red of each pixel, in its 32-bit lane.
inline Vec64 SumColour(Vec64 p) {
  const __m64 byte = _mm_set1_pi32(0xFF);
  return {
      _mm_add_pi32(_mm_add_pi32(_mm_and_si64(p.v, byte), _mm_and_si64(_mm_srli_pi32(p.v, 8), byte)),
                   _mm_and_si64(_mm_srli_pi32(p.v, 16), byte))};
}
// Four registers of 32-bit lanes, each 0-255, as one register of their
// bytes in order.
inline Vec64 Narrow32To8(Vec64 a, Vec64 b, Vec64 c, Vec64 d) {
  return {_mm_packs_pu16(_mm_packs_pi32(a.v, b.v), _mm_packs_pi32(c.v, d.v))};
}

// Bytes to 16-bit lanes: the lower pixel, the upper pixel.
inline Vec64 UnpackLo8(Vec64 a) { return {_mm_unpacklo_pi8(a.v, _mm_setzero_si64())}; }
inline Vec64 UnpackHi8(Vec64 a) { return {_mm_unpackhi_pi8(a.v, _mm_setzero_si64())}; }
// 16-bit lanes back to bytes with unsigned saturation, a's pixel first.
inline Vec64 PackU16(Vec64 a, Vec64 b) { return {_mm_packs_pu16(a.v, b.v)}; }

// The unpacked pixel's alpha lane (lane 3) copied into all four lanes.
inline Vec64 BroadcastAlpha16(Vec64 a) {
  const __m64 high = _mm_unpackhi_pi16(a.v, a.v);  // lanes 2, 2, 3, 3
  return {_mm_unpackhi_pi32(high, high)};
}

// The two pixels swapped.
inline Vec64 Reverse(Vec64 a) { return {_mm_unpacklo_pi32(_mm_unpackhi_pi32(a.v, a.v), a.v)}; }

}  // namespace dusk::mmx
