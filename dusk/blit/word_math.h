// Per-pixel arithmetic of the portable blits: all three colour channels of a
// pixel in one 32-bit word, without carries leaking between channels.
#pragma once

#include <cstdint>

#include "dusk/base/types.h"

namespace dusk::blit {

// floor((s_c + d_c) / 2) per colour channel; alpha s_a AND d_a. The mask
// drops the bit each byte would receive from the byte above.
constexpr Pixel32 Half(Pixel32 s, Pixel32 d) { return (s & d) + (((s ^ d) >> 1) & 0x7F7F7Fu); }

// 0xFF in each colour byte whose 8-bit sum u_c + v_c carries, 0 elsewhere.
constexpr std::uint32_t CarryMask(std::uint32_t u, std::uint32_t v) {
  const std::uint32_t f = (((u & v) << 1) + ((u ^ v) & 0xFEFEFEu)) & 0x1010100u;
  return ((f >> 8) + 0x7F7F7Fu) ^ 0x7F7F7Fu;
}

// min(255, u_c + v_c) per colour channel; the alpha bytes wrap.
constexpr Pixel32 AddSaturate(Pixel32 u, Pixel32 v) {
  const std::uint32_t m = CarryMask(u, v);
  return ((u + v) - m) | m;
}

// max(0, v_c - u_c) per colour channel; the alpha bytes wrap. u_c > v_c
// exactly where u_c + (255 - v_c) carries.
constexpr Pixel32 SubSaturate(Pixel32 v, Pixel32 u) {
  const std::uint32_t m = CarryMask(u, ~v);
  return (v | m) - (u | m);
}

// Per-channel weights of at most 256, packed for Scale: blue in bits 0-15
// and red in bits 16-31 of one factor, green alone.
struct Weights {
  std::uint32_t blueRed;
  std::uint32_t green;
};

// Weights from a multiplier 0x00RRGGBB.
constexpr Weights WeightsOf(std::uint32_t m) { return Weights{m & 0xFF00FFu, (m >> 8) & 0xFFu}; }

// The same weight w (0-256) for all three channels.
constexpr Weights UniformWeights(std::uint32_t w) { return Weights{w | (w << 16), w}; }

// floor(x_c * w_c / 256) per colour channel, alpha 0. Blue and red share one
// 32 x 32 to 64-bit product: with blue at bit 0 and red at bit 24 of one
// factor and their weights at bits 0 and 16 of the other, blue x w_b lands in
// bits 0-15, red x w_r in bits 40-55, and the cross terms (at bits 16 and 24,
// together below 2^40) touch neither.
constexpr Pixel32 Scale(Pixel32 x, Weights w) {
  const std::uint64_t br = std::uint64_t((x & 0xFFu) | ((x & 0xFF0000u) << 8)) * w.blueRed;
  const std::uint32_t g = ((x >> 8) & 0xFFu) * w.green;
  return std::uint32_t((br >> 8) & 0xFFu) | (g & 0xFF00u) | (std::uint32_t(br >> 48) & 0xFFu) << 16;
}

// min(255, floor(s_c x ws_c / 256) + floor(d_c x wd_c / 256)), alpha 0.
constexpr Pixel32 Weighted(Pixel32 s, Weights ws, Pixel32 d, Weights wd) {
  return AddSaturate(Scale(s, ws), Scale(d, wd));
}

}  // namespace dusk::blit
