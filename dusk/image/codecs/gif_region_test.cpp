// The GIF kind's region decoder against the whole picture the loader draws
// over black, cut: frames that fill, miss or overhang their screen,
// interlaced or not, with a transparent index; files cut before and after
// the rows shown; and the files it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dusk/base/picture_size.h"
#include "dusk/image/codecs/kinds.h"
#include "tests/support/decode_test_util.h"
#include "tests/support/picture_test_encoders.h"
#include "tests/support/region_test_util.h"

namespace dusk {
namespace {

using codecs::RegionPixels;
using codecs::RegionResult;
using platform::testing::GifFrame;
using testing::Bytes;

// Eight colours, and a frame of indices 0-7 in a pattern of no runs.
Bytes Colors() {
  Bytes colors;
  for (int i = 0; i < 8; ++i) {
    // Three bytes a colour, 24 in all. The cast wraps whatever passes 255: colour 7 starts with 37
    // x 7 + 11 = 270, stored as 14. No entry comes out black, so a drawn pixel can be told from a
    // transparent or uncovered one, which is 0.
    for (int c : {37 * i + 11, 255 - 29 * i, 90 + 17 * i})
      colors.push_back(static_cast<std::uint8_t>(c));
  }
  return colors;
}

// Each index is the top three bits of a wrapping 32-bit generator, so it stays within the eight
// colours. The seed comes from the size alone: frames of equal size hold equal indices wherever
// they lie. A transparent value of -1 matches no index.
GifFrame Frame(int left, int top, int width, int height, bool interlaced, int transparent = -1) {
  GifFrame f{left, top, width, height, interlaced, transparent, {}};
  std::uint32_t v = static_cast<std::uint32_t>(width * 131 + height);
  for (int i = 0; i < width * height; ++i) {
    v = v * 1664525u + 1013904223u;
    f.indices.push_back(static_cast<std::uint8_t>(v >> 29));
  }
  return f;
}

Bytes Gif(int width, int height, const GifFrame& frame) {
  return platform::testing::EncodeGif(width, height, Colors(), frame);
}

// The region decoder leaves alpha 0 in its pixels, so alpha is cleared here too before the two are
// compared.
testing::Decoded Whole(const Bytes& file) {
  testing::Decoded d = testing::Decode(file);
  for (Pixel32& p : d.pixels) p &= 0x00FFFFFFu;
  return d;
}

// Goes straight through the kind's entry, which holds a null pointer on Windows, so these tests
// need the giflib build.
RegionResult Region(const Bytes& file, const Rect& wanted, RegionPixels& out) {
  return codecs::kGifKind.decodeRegion(file.data(), file.size(), wanted, out);
}

TEST(GifRegionTest, RegionsAreTheLoadedPictureCut) {
  const struct {
    const char* what;
    int width, height;
    GifFrame frame;
  } cases[] = {
      {"frame filling its screen", 7, 5, Frame(0, 0, 7, 5, false)},
      {"interlaced", 9, 13, Frame(0, 0, 9, 13, true)},
      {"frame inside its screen", 9, 8, Frame(2, 3, 4, 4, false)},
      {"interlaced inside its screen", 11, 14, Frame(3, 1, 5, 11, true)},
      {"frame larger than its screen", 6, 5, Frame(1, 1, 12, 10, false)},
      {"interlaced, larger than its screen", 4, 6, Frame(2, 0, 9, 17, true)},
      {"transparent index", 5, 4, Frame(0, 0, 5, 4, false, 3)},
      {"interlaced with a transparent index", 8, 9, Frame(1, 2, 7, 7, true, 0)},
      {"frame off its screen", 5, 4, Frame(20, 0, 3, 3, false)},
      {"one pixel", 1, 1, Frame(0, 0, 1, 1, false)},
  };
  for (const auto& c : cases) {
    const Bytes file = Gif(c.width, c.height, c.frame);
    const testing::Decoded whole = Whole(file);
    ASSERT_EQ(whole.result, 0) << c.what;
    for (const Rect& wanted : testing::RegionRects(c.width, c.height)) {
      RegionPixels region;
      ASSERT_EQ(Region(file, wanted, region), RegionResult::kDecoded)
          << c.what << " " << testing::Describe(wanted);
      testing::ExpectRegionIsCrop(region, whole.pixels, c.width, c.height, wanted, c.what);
    }
  }
}

// A 48 x 48 frame's data spans several sub-blocks: a file cut in its last
// ones still gives its first rows, which the loader no longer shows.
TEST(GifRegionTest, DamagePastTheRowsShownIsNotRead) {
  for (bool interlaced : {false, true}) {
    const Bytes file = Gif(48, 48, Frame(0, 0, 48, 48, interlaced));
    const testing::Decoded whole = Whole(file);
    ASSERT_EQ(whole.result, 0);
    ASSERT_GT(file.size(), 900u);
    const Bytes cut(file.begin(), file.end() - 300);
    // Screen and colour table take 13 + 24 = 37 bytes; the 3 left cannot hold a 10-byte frame
    // descriptor, so opening fails before any row is read.
    const Bytes cutEarly(file.begin(), file.begin() + 40);
    EXPECT_NE(Whole(cut).result, 0);
    // Row 0 comes first in either order; an interlaced frame's row 1 last.
    const struct {
      const Bytes& file;
      Rect wanted;
      RegionResult result;
    } cases[] = {
        {cut, {0, 0, 48, 1}, RegionResult::kDecoded},
        {cut, {5, 0, 12, 1}, RegionResult::kDecoded},
        {cut, {0, 0, 48, 48}, RegionResult::kDamaged},
        {cut, {0, 1, 48, 2}, interlaced ? RegionResult::kDamaged : RegionResult::kDecoded},
        {cut, {0, 47, 48, 48}, RegionResult::kDamaged},
        {cutEarly, {0, 0, 48, 1}, RegionResult::kDamaged},
    };
    for (const auto& c : cases) {
      const std::string what = (interlaced ? "interlaced " : "") + testing::Describe(c.wanted);
      RegionPixels region;
      ASSERT_EQ(Region(c.file, c.wanted, region), c.result) << what;
      if (c.result == RegionResult::kDecoded) {
        testing::ExpectRegionIsCrop(region, whole.pixels, 48, 48, c.wanted, what);
      } else {
        // The decoder clears its output first and fills it only on success, so rows drawn before
        // the damage are not handed out.
        EXPECT_EQ(region.pixels, nullptr);
      }
    }
  }
}

TEST(GifRegionTest, FilesTheLoaderRefusesAreRefused) {
  const Bytes good = Gif(5, 4, Frame(0, 0, 5, 4, false));
  Bytes noWidth = good;
  noWidth[6] = noWidth[7] = 0;
  // What follows the colour table is dropped and 0x3B, the trailer, put in its place, so the file
  // ends properly but without a frame.
  Bytes noFrame(good.begin(), good.begin() + 13 + 24);  // screen and colour table
  noFrame.push_back(0x3B);
  Bytes notGif = good;
  notGif[0] = 'J';
  const struct {
    const char* what;
    const Bytes& file;
  } cases[] = {{"no width", noWidth}, {"no frame", noFrame}, {"not a GIF", notGif}};
  for (const auto& c : cases) {
    EXPECT_NE(Whole(c.file).result, 0) << c.what;
    RegionPixels region;
    EXPECT_EQ(Region(c.file, {0, 0, 2, 2}, region), RegionResult::kDamaged) << c.what;
    EXPECT_EQ(region.pictureWidth, 0) << c.what;
  }
  const std::uint64_t limit = platform::PictureLimit();
  // The screen has 5 x 4 = 20 pixels, one over this limit. Asking for a single pixel does not
  // help, as the limit is checked against the whole screen. The checks below are EXPECTs, which do
  // not return on failure, so the old limit is put back for later tests.
  platform::SetPictureLimit(19);
  RegionPixels region;
  EXPECT_NE(Whole(good).result, 0);
  EXPECT_EQ(Region(good, {0, 0, 1, 1}, region), RegionResult::kTooLarge);
  platform::SetPictureLimit(limit);
}

}  // namespace
}  // namespace dusk
