// Blur, DisplacementMap and ScaleDownArea when their arrays cannot be obtained. This program replaces the
// non-throwing array allocation so that one chosen call fails.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "dusk/effects/effects.h"
#include "tests/support/test_surfaces.h"

namespace {
// Set just before the call under test. The allocator below clears it when it refuses a request, so
// one setting fails one request, and a flag still set afterwards means no such request came.
bool failNextArray = false;
}  // namespace

// Replaces this form for the whole program. Plain new[] and std::vector do not pass through it, so
// the test's own containers keep working while the flag is set.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (failNextArray) {
    failNextArray = false;
    return nullptr;
  }
  // The throwing form supplies the memory, so the usual delete[] fits it. Its exception must not
  // leave a noexcept function and becomes the null that callers test for.
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

namespace dusk {
namespace {

TEST(BlurNoMemoryTest, FailedRowBufferReturnsThreeAndChangesNothing) {
  Surface s;
  testing::Fill(s, 6, 6, [](std::int32_t x, std::int32_t y) { return testing::Tag(x, y); });
  const std::vector<Pixel32> before = testing::Pixels(s);
  failNextArray = true;
  EXPECT_EQ(s.GetImpl()->Blur(nullptr), 3);
  EXPECT_FALSE(failNextArray) << "the buffer was not asked for";
  EXPECT_EQ(testing::Pixels(s), before);
  EXPECT_EQ(s.GetImpl()->Blur(nullptr), 0);  // and it works again once memory is there
  EXPECT_NE(testing::Pixels(s), before);
}

TEST(BlurNoMemoryTest, DisplacementMapWithoutMemoryReturnsThreeAndStaysEmpty) {
  DisplacementMap map;
  // Starts from a filled map, so the checks below show that a failed Create also drops the earlier
  // entries.
  ASSERT_EQ(map.Create(4, 4), 0);
  failNextArray = true;
  EXPECT_EQ(map.Create(8, 8), 3);
  EXPECT_EQ(map.Width(), 0);
  EXPECT_EQ(map.Height(), 0);
  EXPECT_EQ(map.GetRows(), nullptr);
  EXPECT_EQ(map.Create(8, 8), 0);
}

TEST(BlurNoMemoryTest, ScaleDownWithoutItsBuffersReturnsThreeAndDrawsNothing) {
  Surface src, dst;
  testing::Fill(src, 9, 7, [](std::int32_t x, std::int32_t y) { return testing::Tag(x, y); });
  testing::Fill(dst, 4, 3, [](std::int32_t, std::int32_t) { return 0x12345678u; });
  const std::vector<Pixel32> before = testing::Pixels(dst);
  failNextArray = true;
  EXPECT_EQ(ScaleDownArea(dst, {0, 0, 4, 3}, src), 3);
  EXPECT_FALSE(failNextArray) << "no buffer was asked for";
  EXPECT_EQ(testing::Pixels(dst), before);
  EXPECT_EQ(ScaleDownArea(dst, {0, 0, 4, 3}, src), 0);
  EXPECT_NE(testing::Pixels(dst), before);
}

}  // namespace
}  // namespace dusk
