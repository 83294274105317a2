// The kbi region decoder against the whole surface LoadKbiContent loads,
// cut: raw and LZSS pixels, byte counts short of the picture, data cut
// before and after the rows shown, and the headers the loader refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dusk/base/picture_size.h"
#include "dusk/file/file.h"
#include "dusk/surface/kbi.h"
#include "dusk/surface/surface.h"
#include "tests/support/region_test_util.h"

namespace dusk {
namespace {

using Bytes = std::vector<std::uint8_t>;
using codecs::RegionPixels;
using codecs::RegionResult;

// Pixel bytes with alpha, in runs that the encoder turns into references.
Bytes PixelBytes(std::int32_t width, std::int32_t height) {
  Bytes bytes;
  std::uint32_t v = static_cast<std::uint32_t>(width * 97 + height);
  for (std::int32_t i = 0; i < width * height * 4; ++i) {
    // A new value every 12 bytes makes three equal pixels in a row, which gives the encoder
    // repeats. The size seeds the value, so equal sizes give equal bytes.
    if (i % 12 == 0) v = v * 1664525u + 1013904223u;
    bytes.push_back(static_cast<std::uint8_t>(v >> (8 * (i % 4))));
  }
  return bytes;
}

// kLiterals and kEncoded are both stored as LZSS with compression 1. The first has no references,
// so its length follows from the pixel bytes alone; the second goes through the encoder.
enum class Storage { kRaw, kLiterals, kEncoded };

// Groups of a flag byte and eight literals.
Bytes Literals(const Bytes& pixels) {
  Bytes stream;
  for (std::size_t i = 0; i < pixels.size(); i += 8) {
    // The last group may be short, yet its flag is still 0xFF: 21 pixel bytes become groups of 8,
    // 8 and 5, 24 stream bytes in all. The pixel byte count, not the flag, ends decoding.
    stream.push_back(0xFF);
    stream.insert(stream.end(), pixels.begin() + i,
                  pixels.begin() + std::min(i + 8, pixels.size()));
  }
  return stream;
}

Bytes Encoded(const Bytes& pixels) {
  Bytes stream(LzssMaxEncodedSize(pixels.size()));
  std::size_t size = 0;
  EXPECT_TRUE(LzssEncode(pixels.data(), pixels.size(), stream.data(), size));
  stream.resize(size);
  return stream;
}

// Count and data are given apart, so a case can claim a count its data does not match. Neither
// loader looks at the tag or the second size.
Bytes Kbi(std::int32_t width, std::int32_t height, std::uint32_t compression, std::uint32_t count,
          const Bytes& data) {
  Bytes file(kKbiHeaderSize);
  WriteKbiHeader(
      {0x3149424B, width, height, compression, count, static_cast<std::uint32_t>(data.size())},
      file.data());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// The first count bytes of the pixels, stored as asked.
Bytes KbiOf(std::int32_t width, std::int32_t height, Storage storage, std::uint32_t count) {
  const Bytes all = PixelBytes(width, height);
  // count must not exceed width x height x 4, or the range runs past the end of all. Cutting
  // before encoding makes a compressed stream yield exactly count bytes.
  const Bytes pixels(all.begin(), all.begin() + count);
  switch (storage) {
    case Storage::kRaw:
      return Kbi(width, height, 0, count, pixels);
    case Storage::kLiterals:
      return Kbi(width, height, 1, count, Literals(pixels));
    default:
      return Kbi(width, height, 1, count, Encoded(pixels));
  }
}

// The surface LoadKbiContent makes of the file, its words as loaded.
struct Loaded {
  std::int32_t result = -1;
  std::vector<Pixel32> pixels;
};

Loaded Load(const Bytes& file) {
  Surface surface;
  SurfaceImpl& impl = *surface.GetImpl();
  Loaded loaded;
  loaded.result = impl.LoadKbiContent(file.data(), file.size());
  std::int32_t w = 0, h = 0;
  surface.GetSize(w, h);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) loaded.pixels.push_back(impl.GetPixel(x, y));
  }
  return loaded;
}

TEST(KbiRegionTest, RegionsAreTheLoadedSurfaceCut) {
  // Rows can start inside a group of literals: at width 3 a row is 12 bytes, so row 1 begins 4
  // bytes into the second group.
  const std::pair<std::int32_t, std::int32_t> sizes[] = {{1, 1}, {3, 2}, {5, 4}, {7, 9}, {13, 5}};
  for (Storage storage : {Storage::kRaw, Storage::kLiterals, Storage::kEncoded}) {
    for (const auto& [w, h] : sizes) {
      const std::uint32_t full = static_cast<std::uint32_t>(w * h * 4);
      // Whole, short by part of a pixel, half, and (raw only) nothing.
      std::vector<std::uint32_t> counts = {full, full - 3, full / 2};
      // A compressed count of 0 is refused, so only raw files get one. For 3 x 2 the counts are
      // 24, 21 and 12, then 0, and the bytes past them must read as 0 from both loaders.
      if (storage == Storage::kRaw) counts.push_back(0);
      for (std::uint32_t count : counts) {
        if (count == 0 && storage != Storage::kRaw) continue;
        const Bytes file = KbiOf(w, h, storage, count);
        const std::string what = "storage " + std::to_string(static_cast<int>(storage)) + " " +
                                 std::to_string(w) + "x" + std::to_string(h) + " count " +
                                 std::to_string(count);
        const Loaded whole = Load(file);
        ASSERT_EQ(whole.result, 0) << what;
        for (const Rect& wanted : testing::RegionRects(w, h)) {
          RegionPixels region;
          ASSERT_EQ(LoadKbiRegion(file.data(), file.size(), wanted, region), RegionResult::kDecoded)
              << what << " " << testing::Describe(wanted);
          testing::ExpectRegionIsCrop(region, whole.pixels, w, h, wanted, what);
        }
      }
    }
  }
}

// Data cut after the bytes of the rows shown is not read; cut inside them,
// it is damaged.
TEST(KbiRegionTest, DataCutPastTheRowsShownIsNotRead) {
  constexpr std::int32_t kW = 16, kH = 16;
  constexpr std::uint32_t kFull = kW * kH * 4;
  // A row is 64 bytes. Half of the raw data is 512 bytes, and half of the 1152 literal bytes is 64
  // groups of 9, again 512 pixel bytes. The encoder's output has no such fixed length, so it is
  // left out.
  for (Storage storage : {Storage::kRaw, Storage::kLiterals}) {
    const Bytes file = KbiOf(kW, kH, storage, kFull);
    const Loaded whole = Load(file);
    // Half the data: the first 8 rows of the raw file, 7 of the literals.
    const Bytes cut(file.begin(),
                    file.begin() + kKbiHeaderSize + (file.size() - kKbiHeaderSize) / 2);
    EXPECT_NE(Load(cut).result, 0);
    // The end of the last shown row decides: {3, 2, 9, 7} ends at (6 x 16 + 9) x 4 = 420, within
    // the 512 bytes, while {0, 9, 2, 10} starts at 576 and fails although it wants only 8 bytes.
    const struct {
      Rect wanted;
      RegionResult result;
    } cases[] = {
        {{0, 0, kW, 4}, RegionResult::kDecoded}, {{3, 2, 9, 7}, RegionResult::kDecoded},
        {{0, 6, kW, 7}, RegionResult::kDecoded}, {{0, 0, kW, kH}, RegionResult::kDamaged},
        {{0, 9, 2, 10}, RegionResult::kDamaged}, {{0, 15, kW, kH}, RegionResult::kDamaged},
    };
    for (const auto& c : cases) {
      RegionPixels region;
      ASSERT_EQ(LoadKbiRegion(cut.data(), cut.size(), c.wanted, region), c.result)
          << static_cast<int>(storage) << " " << testing::Describe(c.wanted);
      if (c.result == RegionResult::kDecoded) {
        testing::ExpectRegionIsCrop(region, whole.pixels, kW, kH, c.wanted, "cut");
      } else {
        EXPECT_EQ(region.pixels, nullptr);
      }
    }
  }
}

TEST(KbiRegionTest, HeadersTheLoaderRefusesAreRefused) {
  const Bytes literals = Literals(PixelBytes(2, 2));
  // A 2 x 2 picture holds 16 bytes, and the raw case supplies all 17 it claims, so only the check
  // against the picture's size can refuse it. The last case has positive sides but too many
  // pixels, hence kTooLarge and not kDamaged.
  const struct {
    const char* what;
    Bytes file;
    RegionResult result;
  } cases[] = {
      {"shorter than its header", Bytes(kKbiHeaderSize - 1, 0), RegionResult::kDamaged},
      {"no width", Kbi(0, 2, 0, 0, {}), RegionResult::kDamaged},
      {"negative height", Kbi(2, -2, 0, 0, {}), RegionResult::kDamaged},
      {"a count larger than the picture", Kbi(2, 2, 0, 17, Bytes(17, 1)), RegionResult::kDamaged},
      {"a compressed count larger than the picture", Kbi(2, 2, 1, 17, literals),
       RegionResult::kDamaged},
      {"a compressed count of 0", Kbi(2, 2, 1, 0, literals), RegionResult::kDamaged},
      {"too large", Kbi(1 << 15, 1 << 13, 0, 0, {}), RegionResult::kTooLarge},
  };
  for (const auto& c : cases) {
    EXPECT_NE(Load(c.file).result, 0) << c.what;
    RegionPixels region;
    // A leftover value shows that the output is reset even when the header is refused.
    region.pictureWidth = 9;
    EXPECT_EQ(LoadKbiRegion(c.file.data(), c.file.size(), {0, 0, 1, 1}, region), c.result)
        << c.what;
    EXPECT_EQ(region.pictureWidth, 0) << c.what;
    EXPECT_EQ(region.pixels, nullptr) << c.what;
  }
  RegionPixels region;
  EXPECT_EQ(LoadKbiRegion(nullptr, 0, {0, 0, 1, 1}, region), RegionResult::kDamaged);
}

}  // namespace
}  // namespace dusk
