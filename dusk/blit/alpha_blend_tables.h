// The weights of BltAlphaBlend by source alpha, for one pair of multipliers.
#pragma once

#include <array>
#include <cstdint>

#include "dusk/base/types.h"

namespace dusk::blit {

// Entry a holds the weights for source alpha a as a word 0x00RRGGBB:
// source[a]_c = floor(a x B_c / 256) and dest[a]_c = 255 - floor(a x (255 -
// A_c) / 256) for a < 255; B_c and A_c for a = 255, so an opaque pixel blends
// exactly as BltBlend does.
struct AlphaBlendTables {
  std::array<Pixel32, 256> source;
  std::array<Pixel32, 256> dest;
};

// Built from running sums, without multiplication. The tables live on the
// caller's stack, so concurrent calls cannot disturb each other.
void BuildAlphaBlendTables(std::uint32_t dstMul, std::uint32_t srcMul, AlphaBlendTables& t);

}  // namespace dusk::blit
