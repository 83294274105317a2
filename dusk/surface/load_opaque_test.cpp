// LoadOpaque: Load's pixels with alpha 255, so that a PNG written after it
// decodes opaque; Load's own bytes stay as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dusk/surface/surface.h"
#include "tests/support/picture_test_encoders.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

using platform::testing::kTranslucent;
using platform::testing::RgbaOf;
using testing::Bytes;

std::vector<Pixel32> PixelsOf(const Surface& s) {
  std::vector<Pixel32> out;
  for (std::int32_t y = 0; y < s.Height(); ++y) {
    for (Pixel32 p : s.Row(y)) out.push_back(p);
  }
  return out;
}

// The alpha bytes of a PNG file, decoded by libspng.
std::vector<std::uint8_t> AlphaOfPng(const std::filesystem::path& path) {
  const Bytes rgba = platform::testing::DecodePngRgba(testing::ReadWholeFile(path));
  std::vector<std::uint8_t> alpha;
  // Alpha is the last of each four bytes, so the walk starts at 3, and a 4 x 3 picture gives 12
  // values.
  for (std::size_t i = 3; i < rgba.size(); i += 4) alpha.push_back(rgba[i]);
  return alpha;
}

TEST(LoadOpaqueTest, OpaquePicturesWrittenAsPngStayOpaque) {
  testing::ScratchFolder folder("load-opaque");
  const auto put = [&](const char* name, const Bytes& bytes) {
    testing::WriteWholeFile(folder.path() / name, bytes);
    return (folder.path() / name).string();
  };
  Bytes rgb(4 * 3 * 3);
  // The cast wraps the product to a byte: i = 14 gives 266, kept as 10.
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 19);
  Surface translucentKbi;
  ASSERT_EQ(translucentKbi.Create(2, 2), 0);
  // i / 2 is the row and i % 2 the column, so i = 3 fills the last pixel of the second row.
  for (std::int32_t i = 0; i < 4; ++i) translucentKbi.Row(i / 2)[i % 2] = kTranslucent[i];
  const std::string kbi = (folder.path() / "t.kbi").string();
  // The kbi file is the case where Load brings alpha of its own, which LoadOpaque must overwrite
  // as well.
  ASSERT_EQ(translucentKbi.SaveKbi(kbi), 0);
  const std::string cases[] = {
      put("a.jpg", platform::testing::EncodeJpeg(rgb, 4, 3, 90)),
      put("t.png", platform::testing::EncodePng(RgbaOf(kTranslucent), 2, 2)),
      kbi,
  };
  for (const std::string& name : cases) {
    SCOPED_TRACE(name);
    Surface plain;
    ASSERT_EQ(plain.Load(name), 0);
    Surface opaque;
    ASSERT_EQ(opaque.LoadOpaque(name), 0);
    // Load's pixels, every alpha byte 255.
    std::vector<Pixel32> expected = PixelsOf(plain);
    // The OR touches the top byte alone, so 0x00336699 becomes 0xFF336699 and the colour stays.
    for (Pixel32& p : expected) p |= 0xFF000000u;
    EXPECT_EQ(PixelsOf(opaque), expected);
    EXPECT_TRUE(opaque.IsLoaded());
    EXPECT_FALSE(opaque.HasAlpha());
    EXPECT_EQ(opaque.GetColorKey(), plain.GetColorKey());
    for (std::int32_t y = 0; y < opaque.Height(); ++y) {
      for (std::int32_t x = 0; x < opaque.Width(); ++x) EXPECT_EQ(opaque.AlphaAt(x, y), 255);
    }

    // The flag and the pixels in memory are checked above; this shows that the written file
    // carries the alpha of 255 too.
    ASSERT_EQ(opaque.SavePng((folder.path() / "opaque.png").string()), 0);
    const std::vector<std::uint8_t> alpha = AlphaOfPng(folder.path() / "opaque.png");
    EXPECT_EQ(alpha, std::vector<std::uint8_t>(expected.size(), 255));
  }
  // Load itself keeps writing alpha 0 for pictures other than kbi, which a
  // PNG written after it shows as transparent.
  Surface plain;
  ASSERT_EQ(plain.Load(cases[0]), 0);
  ASSERT_EQ(plain.SavePng((folder.path() / "plain.png").string()), 0);
  EXPECT_EQ(AlphaOfPng(folder.path() / "plain.png"), std::vector<std::uint8_t>(12, 0));
}

TEST(LoadOpaqueTest, FailuresAreLoadsAndLeaveTheSurfaceEmpty) {
  testing::ScratchFolder folder("load-opaque-fail");
  const std::string junk = (folder.path() / "junk.png").string();
  testing::WriteWholeFile(junk, testing::ToBytes("not a picture"));
  for (const std::string& name : {(folder.path() / "missing.jpg").string(), junk}) {
    Surface s;
    // The surface starts filled and with a key, so that the checks below show what a failed load
    // clears and what it leaves.
    ASSERT_EQ(s.CreateFilled(2, 2, 0xFF000000u), 0);
    ASSERT_EQ(s.SetColorKey(1, 2, 3), 0);
    // LoadOpaque returns Load's code before it touches a row. Both calls fail on the same surface,
    // so the order in which the arguments are evaluated does not matter.
    EXPECT_EQ(s.LoadOpaque(name), s.Load(name)) << name;
    EXPECT_EQ(s.LoadOpaque(name), 1) << name;
    EXPECT_TRUE(s.Pixels().empty());
    EXPECT_FALSE(s.IsLoaded());
    // A failed load keeps the key set before it: 1, 2, 3 reads back as 0x010203.
    EXPECT_EQ(s.GetColorKey(), 0x010203u);
  }
}

}  // namespace
}  // namespace dusk
