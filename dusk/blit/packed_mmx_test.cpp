// On 32-bit x86 the packed family runs on MMX, whose registers are the x87
// floating-point registers: every operation must free them (EMMS) on each
// way out, or the next floating-point instruction finds the x87 stack full
// and computes a NaN.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/blit_variants.h"

namespace dusk {
namespace {

using testing::Make;

using testing::kBlendBlitOps;
using testing::kBlitOps;

double Product(double a, double b) {
  volatile double x = a;
  volatile double y = b;
  return x * y;
}

TEST(PackedMmxTest, I386OnlyFloatingPointWorksAfterEveryOperation) {
  Surface src;
  Make(src, 7, 3, std::vector<Pixel32>(21, 0x80406020u));
  SurfaceImplMmx dst;
  Make(dst, 9, 5);
  // Unscaled rows, stepped rows, and a blit that draws nothing.
  const Size stretched{13, 4};
  struct Placement {
    std::int32_t x;
    const Size* size;
  } placements[] = {{1, nullptr}, {0, &stretched}, {100, nullptr}};
  for (const Placement& p : placements) {
    for (std::size_t i = 0; i < std::size(kBlitOps); ++i) {
      (dst.*kBlitOps[i])(src, p.x, 1, nullptr, p.size, nullptr);
      ASSERT_EQ(Product(1.5, 3.0), 4.5) << "operation " << i << " at " << p.x;
    }
    for (std::size_t i = 0; i < std::size(kBlendBlitOps); ++i) {
      (dst.*kBlendBlitOps[i])(src, p.x, 1, 0x404040u, 0xC0C0C0u, nullptr, p.size, nullptr);
      ASSERT_EQ(Product(1.5, 3.0), 4.5) << "blend " << i << " at " << p.x;
    }
  }
  dst.AddColor(0x10203040u, nullptr);
  ASSERT_EQ(Product(1.5, 3.0), 4.5) << "AddColor";
  dst.SubColor(0x01020304u, nullptr);
  ASSERT_EQ(Product(1.5, 3.0), 4.5) << "SubColor";
  // The move that Load and the batch path use, forward and backward.
  std::vector<Pixel32> row(40, 0x01020304u);
  MovePixels(row.data(), row.data() + 3, 37);
  ASSERT_EQ(Product(1.5, 3.0), 4.5) << "MovePixels forward";
  MovePixels(row.data() + 3, row.data(), 37);
  ASSERT_EQ(Product(1.5, 3.0), 4.5) << "MovePixels backward";
}

}  // namespace
}  // namespace dusk
