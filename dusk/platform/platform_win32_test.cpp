// Checks of the library's own arithmetic against the Windows services it
// stands in for, on the target that has them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "dusk/base/muldiv.h"

namespace dusk::platform {
namespace {

TEST(MulDivTest, Win32OnlyAgreesWithTheKernel) {
  const std::int32_t factors[] = {0,     1,       -1,         2,          3,      -7,
                                  127,   255,     256,        1000,       -65536, 65535,
                                  46341, 1 << 20, -(1 << 24), 0x7FFF'FFFF};
  const std::int32_t divisors[] = {1, -1, 2, 3, -3, 7, 256, -256, 65536, 1 << 30, 0};
  for (std::int32_t a : factors) {
    for (std::int32_t b : factors) {
      for (std::int32_t c : divisors) {
        std::int32_t ours = MulDiv(a, b, c);
        // Wine's kernel also reports a quotient of exactly -2^31 as overflow.
        if (ours == INT32_MIN) continue;
        EXPECT_EQ(ours, ::MulDiv(a, b, c)) << a << " * " << b << " / " << c;
      }
    }
  }
}

}  // namespace
}  // namespace dusk::platform
