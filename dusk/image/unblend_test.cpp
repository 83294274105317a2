#include <gtest/gtest.h>

#include <cstdlib>

#include "dusk/image/image.h"

namespace dusk {
namespace {

// The platform loader's drawing of one channel of alpha a over d.
std::uint32_t Drawn(std::uint32_t s, std::uint32_t d, std::uint32_t a) {
  return (s * a + d * (255 - a) + 127) / 255;
}

TEST(UnblendTwoDrawingsTest, AlphaIsExactAndColoursWithinRounding) {
  for (std::uint32_t a = 0; a <= 255; ++a) {
    for (const std::uint32_t s : {0x000000u, 0xFFFFFFu, 0x80FF01u, 0x123456u, 0xFEDCBAu}) {
      Pixel32 overBlack = 0, overWhite = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        overBlack |= Drawn((s >> shift) & 0xFF, 0, a) << shift;
        overWhite |= Drawn((s >> shift) & 0xFF, 255, a) << shift;
      }
      UnblendTwoDrawings(&overBlack, &overWhite, 1);
      ASSERT_EQ(overBlack >> 24, a) << std::hex << s;
      if (a == 0) {
        EXPECT_EQ(overBlack, 0u);
        continue;
      }
      // A channel drawn at alpha a is known to within 255 / (2a), plus rounding.
      for (int shift = 0; shift < 24; shift += 8) {
        const int got = static_cast<int>((overBlack >> shift) & 0xFF);
        const int want = static_cast<int>((s >> shift) & 0xFF);
        EXPECT_LE(std::abs(got - want) * 2 * static_cast<int>(a), 255 + static_cast<int>(a))
            << "alpha " << a << " colour " << std::hex << s;
      }
      if (a == 255) {
        EXPECT_EQ(overBlack, 0xFF000000u | s);
      }
    }
  }
}

}  // namespace
}  // namespace dusk
