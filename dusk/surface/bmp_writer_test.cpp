// The row packing of the bitmap writer in each of its forms: blue, green and
// red of every pixel, alpha dropped, and nothing written past the row.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dusk/surface/bmp_writer.h"

namespace dusk {
namespace {

class BgrFormTest : public ::testing::TestWithParam<SimdTarget> {
 protected:
  void SetUp() override {
    if (!HasBgrForm(GetParam())) GTEST_SKIP() << SimdName(GetParam()) << " not here";
  }
};

TEST_P(BgrFormTest, PacksBlueGreenRedOfEveryWidth) {
  std::mt19937 random(24);
  std::vector<std::int32_t> widths;
  for (std::int32_t w = 0; w <= 25; ++w) widths.push_back(w);
  widths.push_back(640);
  for (std::int32_t width : widths) {
    std::vector<std::uint32_t> row(width);
    for (std::uint32_t& p : row) p = random();
    std::vector<std::uint8_t> out(3 * std::size_t(width) + 1, 0xEE);
    PackPixelsAsBgr(row.data(), width, out.data(), GetParam());
    for (std::int32_t i = 0; i < width; ++i) {
      const std::uint32_t got = out[3 * i] | out[3 * i + 1] << 8 | out[3 * i + 2] << 16;
      ASSERT_EQ(got, row[i] & 0xFFFFFFu) << "width " << width << " pixel " << i;
    }
    EXPECT_EQ(out[3 * width], 0xEE) << "width " << width;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, BgrFormTest, ::testing::ValuesIn(kSimdTargets),
                         [](const auto& info) { return std::string(SimdName(info.param)); });

}  // namespace
}  // namespace dusk
