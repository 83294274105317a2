/*
 * Checks MulDiv's rounding, sign handling and failure value, first with a table of operands and
 * then with calls at the edges of the 32-bit range.
 */
#include "dusk/base/muldiv.h"

#include <gtest/gtest.h>

#include <limits>

namespace dusk::platform {
namespace {

// Mixed signs matter because division truncates towards zero: -5 * 32768 / 65536 gives -2 with
// remainder -32768, and the half must then move it to -3.
TEST(MulDivTest, RoundsHalvesAwayFromZero) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t a, b, c, result;
  } cases[] = {
      {5, 32768, 65536, 3},    // 2.5 -> 3
      {3, 32768, 65536, 2},    // 1.5 -> 2
      {-5, 32768, 65536, -3},  // -2.5 -> -3
      {5, -32768, 65536, -3},
      {5, 32768, -65536, -3},
      {-5, -32768, -65536, -3},
      {-5, -32768, 65536, 3},
      {7, 1, 3, 2},  // 2.33 -> 2
      {8, 1, 3, 3},  // 2.67 -> 3
      {-8, 1, 3, -3},
      {-7, 1, 3, -2},
      {640, 65536, 65536, 640},
      {kMax, kMax, kMax, kMax},  // the product needs 62 bits
      {kMin, kMin, kMin, kMin},
      {kMax, 2, 4, 1073741824},  // 1073741823.5 -> away from zero
      {0, 12345, 7, 0},
  };
  for (const Case& c : cases) {
    // The operands are printed because all rows fail on the same source line.
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << " * " << c.b << " / " << c.c;
  }
}

// kMin itself must pass, which fixes the lower bound as inclusive.
TEST(MulDivTest, MinusOneForZeroDivisorAndOverflow) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(MulDiv(10, 20, 0), -1);
  EXPECT_EQ(MulDiv(0, 0, 0), -1);
  EXPECT_EQ(MulDiv(kMax, kMax, 1), -1);
  EXPECT_EQ(MulDiv(kMin, -1, 1), -1);  // 2^31 does not fit
  EXPECT_EQ(MulDiv(kMin, 1, 1), kMin);
}

}  // namespace
}  // namespace dusk::platform
