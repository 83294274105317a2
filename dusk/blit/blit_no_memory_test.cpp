// A source handle whose implementation could not be allocated is a source
// with nothing to draw. Nothrow allocations fail on demand in this program.
#include <gtest/gtest.h>

#include <memory>

#include "dusk/blit/blit.h"
#include "tests/support/no_memory_for_tests.h"

namespace dusk {
namespace {

TEST(BlitNoMemoryTest, SourceWithoutImplementationDrawsNothing) {
  std::unique_ptr<Surface> made;
  {
    platform::testing::NoMemory scope;
    made = std::make_unique<Surface>();
  }
  Surface& hollow = *made;
  ASSERT_EQ(hollow.GetImpl(), nullptr);

  Surface canvas;
  ASSERT_EQ(canvas.Create(8, 8), 0);
  SurfaceImpl& dst = *canvas.GetImpl();
  EXPECT_EQ(dst.ClipBlt(hollow, 0, 0, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(dst.ClipBltMirror(hollow, 0, 0, nullptr, nullptr, nullptr), 1);
  const Rect part{0, 0, 2, 2};
  const Size size{4, 4};
  EXPECT_EQ(dst.ClipBlt(hollow, 0, 0, &part, &size, nullptr), 1);
  EXPECT_EQ(canvas.Blt(hollow, 0, 0), 0);
  EXPECT_EQ(canvas.BltKeyed(hollow, 0, 0, &part, &size), 0);
  EXPECT_EQ(dst.BltAlphaBlendMirror(hollow, 0, 0, 0, 0xFFFFFF, nullptr, nullptr, nullptr), 0);
  for (std::int32_t y = 0; y < 8; ++y) {
    for (std::int32_t x = 0; x < 8; ++x) EXPECT_EQ(dst.GetPixel(x, y), 0u);
  }
}

}  // namespace
}  // namespace dusk
