/*
 * Fills the source and destination weight tables one colour channel at a time, adding the
 * channel's step once per alpha value.
 */
#include "dusk/blit/alpha_blend_tables.h"

namespace dusk::blit {

void BuildAlphaBlendTables(std::uint32_t dstMul, std::uint32_t srcMul, AlphaBlendTables& t) {
  t.source.fill(0);
  t.dest.fill(0);
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t b = (srcMul >> shift) & 0xFFu;
    const std::uint32_t c = 255u - ((dstMul >> shift) & 0xFFu);
    std::uint32_t sumB = 0;
    std::uint32_t sumC = 0;
    for (int a = 0; a < 256; ++a) {
      // The extra step makes the sum 256 x b, so entry 255 is exactly b.
      if (a == 255) {
        sumB += b;
        sumC += c;
      }
      t.source[a] |= (sumB >> 8) << shift;
      t.dest[a] |= (255u - (sumC >> 8)) << shift;
      sumB += b;
      sumC += c;
    }
  }
}

}  // namespace dusk::blit
