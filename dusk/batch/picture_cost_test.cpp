#include "dusk/batch/picture_cost.h"

#include <gtest/gtest.h>

#include <string>

namespace dusk {
namespace {

std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += char(v >> (8 * i));
  return s;
}
std::string Be(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += char(v >> (8 * i));
  return s;
}

// The kbi header is read here; the other formats' sizes come from the
// library's sniffing, which has tests of its own: one case each shows the
// way through.
TEST(PictureCostTest, HeadersDeclareTheirSize) {
  const std::string zeros(12, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    bool kbi;
    std::uint32_t width, height;
  } cases[] = {
      {"kbi", "KBI1" + Le(70000, 4) + Le(3, 4) + zeros, true, 70000, 3},
      {"kbi of negative height", "KBI1" + Le(7, 4) + Le(0u - 3, 4) + zeros, true, 7, 0},
      {"kbi cut short", "KBI1" + Le(7, 4), true, 0, 0},
      {"kbi bytes read as a bitmap name", "KBI1" + Le(70000, 4) + Le(3, 4) + zeros, false, 0, 0},
      {"bitmap",
       "BM" + zeros + Le(40, 4) + Le(123, 4) + Le(45, 4) + Le(1, 2) + Le(24, 2) + zeros + zeros,
       false, 123, 45},
      {"png", "\x89PNG\r\n\x1A\n" + Be(13, 4) + "IHDR" + Be(20000, 4) + Be(20000, 4) + zeros, false,
       20000, 20000},
      {"no format read here", std::string("P6\n3 2\n255\n"), false, 0, 0},
      {"empty", std::string(), false, 0, 0},
  };
  for (const Case& c : cases) {
    const DeclaredSize size = DeclaredPictureSize(
        reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), c.kbi);
    EXPECT_EQ(size.width, c.width) << c.what;
    EXPECT_EQ(size.height, c.height) << c.what;
  }
  EXPECT_EQ(DeclaredPictureSize(nullptr, 0, true).width, 0u);
}

TEST(PictureCostTest, CostCountsTheCopiesOfALoadAndIsBounded) {
  EXPECT_EQ(PictureCost({640, 480}, true), 640u * 480 * 4 + 480 * sizeof(void*));
  EXPECT_EQ(PictureCost({640, 480}, false), 3 * (640u * 480 * 4 + 480 * sizeof(void*)));
  EXPECT_EQ(PictureCost({0, 0}, false), 0u);
  // Declared sizes no surface can have count as the largest one.
  EXPECT_EQ(PictureCost({0xFFFFFFFF, 0xFFFFFFFF}, false), std::uint64_t{6} << 30);
}

}  // namespace
}  // namespace dusk
