// The fused pass gives the bytes of Blt, TintRect and Save done one after the
// other, in every form of the row steps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <vector>

#include "dusk/batch/batch.h"
#include "dusk/file/file.h"

namespace dusk {
namespace {

// What the unfused steps write for source at (x, y).
std::vector<std::uint8_t> Unfused(const Surface& source, std::int32_t x, std::int32_t y,
                                  GrayTint tint) {
  Surface canvas;
  EXPECT_EQ(canvas.Create(kCanvasWidth, kCanvasHeight), 0);
  canvas.Blt(source, x, y);
  EXPECT_EQ(TintRect(canvas, tint), 0);
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("dusk_fused_" + std::to_string(::getpid()) + ".bmp"))
                               .string();
  EXPECT_EQ(canvas.Save(file), 0);
  FileImage image;
  EXPECT_EQ(image.Read(file), 0);
  std::filesystem::remove(file);
  return {image.GetContent(), image.GetContent() + image.GetContentSize()};
}

void Fill(Surface& s, std::int32_t width, std::int32_t height, bool alpha, std::mt19937& random) {
  ASSERT_EQ(s.Create(width, height), 0);
  Pixel32* p = s.GetImpl()->GetPixels();
  for (std::int32_t i = 0; i < width * height; ++i) {
    p[i] = random();
    if (!alpha) p[i] &= 0x00FFFFFF;
  }
  p[0] = alpha ? 0xFFFFFFFF : 0x00FFFFFF;  // the extremes are in every picture
  p[width * height - 1] = 0;
}

// Each form of the row steps; skipped where this build or processor lacks it.
class VariantPassFormTest : public ::testing::TestWithParam<SimdTarget> {
 protected:
  void SetUp() override {
    if (!HasTintForm(GetParam())) GTEST_SKIP() << SimdName(GetParam()) << " not here";
  }
};

TEST_P(VariantPassFormTest, SameBytesAsBltTintRectAndSave) {
  const SimdTarget form = GetParam();
  std::mt19937 random(20240612);
  // Every width up to the widest step with every remainder, then wider
  // steps with remainders, and the canvas.
  std::vector<std::int32_t> widths;
  for (std::int32_t w = 1; w <= 33; ++w) widths.push_back(w);
  for (std::int32_t w : {47, 63, 640}) widths.push_back(w);
  const GrayTint tints[] = {kDayTint, kEveningTint, kNightTint, {256, 0, 256}};
  VariantPass pass;  // kept over every case, as a worker keeps it
  int n = 0;
  for (std::int32_t width : widths) {
    for (bool alpha : {false, true}) {
      const std::int32_t height =
          width == 640 ? 480 + (alpha ? 7 : 0) : std::int32_t(random() % 40) + 1;
      Surface source;
      Fill(source, width, height, alpha, random);
      // Inside, across the right and bottom edges, above and left of the
      // canvas, and wholly outside it.
      const std::int32_t places[][2] = {
          {0, 0},
          {std::int32_t(random() % 600), std::int32_t(random() % 440)},
          {640 - width / 2, 480 - height / 2},
          {-width / 2, -height / 2},
          {640, 0},
          {0, -height}};
      const auto& place = places[n % 6];
      const GrayTint tint = tints[n % 4];
      ++n;
      const std::vector<std::uint8_t> expected = Unfused(source, place[0], place[1], tint);
      pass.SetPicture(source, place[0], place[1], form);
      const std::span<const std::uint8_t> bytes = pass.FileBytes(tint, form);
      ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin(), expected.end()))
          << "width " << width << " height " << height << " at " << place[0] << "," << place[1];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, VariantPassFormTest, ::testing::ValuesIn(kSimdTargets),
                         [](const auto& info) { return std::string(SimdName(info.param)); });

TEST(VariantPassTest, AnEmptyPictureLeavesTheCanvasBlack) {
  VariantPass pass;
  Surface full;
  std::mt19937 random(7);
  Fill(full, 640, 480, false, random);
  pass.SetPicture(full);  // what the last picture left must not show
  Surface empty;
  pass.SetPicture(empty);
  EXPECT_TRUE(std::ranges::equal(pass.FileBytes(kDayTint), Unfused(empty, 0, 0, kDayTint)));
}

}  // namespace
}  // namespace dusk
