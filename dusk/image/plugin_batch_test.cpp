// The batch tool with a picture that only a plug-in decodes: the PPM
// plug-in under spi/ of the current folder turns sky.ppm into its three
// variants.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dusk/batch/batch.h"
#include "dusk/platform/codepage.h"
#include "tests/support/plugin_test_folder.h"

namespace dusk {
namespace {

using testing::PluginFolder;
using testing::PpmFile;

struct Rgb {
  std::uint32_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Gray level (R + G + B) / 3, scaled by each multiplier and shifted by 8.
Rgb Tinted(Rgb c, Rgb tint) {
  const std::uint32_t g = (c.r + c.g + c.b) / 3;
  return {tint.r * g >> 8, tint.g * g >> 8, tint.b * g >> 8};
}

// The name is bytes of the ANSI code page, as the batch tool wrote it.
std::vector<std::uint8_t> ReadAll(const std::string& name) {
  std::ifstream in(name.c_str(), std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
}

// Pixel (x, y) of a 640 x 480 24-bit bottom-up file.
Rgb At(const std::vector<std::uint8_t>& bmp, int x, int y) {
  const std::size_t at = 54 + static_cast<std::size_t>(479 - y) * 1920 + 3 * x;
  return {bmp[at + 2], bmp[at + 1], bmp[at]};
}

TEST(PluginBatchTest, APluginPictureGetsItsThreeVariants) {
  const PluginFolder& folder = PluginFolder::Get();
  const std::vector<Rgb> picture = {{255, 0, 0},     {0, 255, 0}, {0, 0, 255},
                                    {255, 255, 255}, {0, 0, 0},   {10, 20, 30}};
  std::vector<std::uint8_t> rgb;
  for (const Rgb& c : picture)
    rgb.insert(rgb.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b)});
  folder.Write("sky.ppm", PpmFile(3, 2, rgb, 4000));
  std::ofstream(folder.path() / "back.lst") << "sky.ppm\n";
  platform::SetActiveCodePage(platform::CodePage::kSingleByte);

  RunBatch();

#ifdef _WIN32
  // Windows always writes the code page 932 suffixes.
  const char* const names[] = {"sky_\x92\x8B.bmp", "sky_\x97\x5B.bmp", "sky_\x96\xE9.bmp"};
#else
  const char* const names[] = {"sky_\xE6\x98\xBC.bmp", "sky_\xE5\xA4\x95.bmp",
                               "sky_\xE5\xA4\x9C.bmp"};
#endif
  struct Expect {
    const char* file;
    Rgb tint;
    Rgb white;  // the figures the tints are known by
    Rgb dark;   // (10, 20, 30)
  } expects[] = {
      {names[0], {221, 255, 204}, {220, 254, 203}, {17, 19, 15}},
      {names[1], {255, 204, 85}, {254, 203, 84}, {19, 15, 6}},
      {names[2], {102, 102, 204}, {101, 101, 203}, {7, 7, 15}},
  };
  for (const Expect& e : expects) {
    const std::vector<std::uint8_t> bmp = ReadAll(folder.path().string() + "/" + e.file);
    ASSERT_EQ(bmp.size(), 921654u) << e.file;
    EXPECT_EQ(At(bmp, 0, 1), e.white) << e.file;
    EXPECT_EQ(At(bmp, 2, 1), e.dark) << e.file;
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(At(bmp, i % 3, i / 3), Tinted(picture[i], e.tint)) << e.file << i;
    // The rest of the canvas stays black.
    EXPECT_EQ(At(bmp, 3, 0), (Rgb{0, 0, 0})) << e.file;
    EXPECT_EQ(At(bmp, 0, 2), (Rgb{0, 0, 0})) << e.file;
    EXPECT_EQ(At(bmp, 639, 479), (Rgb{0, 0, 0})) << e.file;
  }
}

}  // namespace
}  // namespace dusk
