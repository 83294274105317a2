// The region decoders and LoadRegion against the rule they keep: the region
// is, byte for byte, the whole picture loaded with Load and then cut, for
// every stored form, size against the canvas and place of the region.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/surface/surface.h"
#include "tests/support/picture_forms.h"
#include "tests/support/png_chunks.h"
#include "tests/support/test_folder.h"
#include "tests/support/test_pictures.h"

namespace dusk {
namespace {

using codecs::RegionPixels;
using codecs::RegionResult;
using platform::testing::JpegForm;
using platform::testing::PngForm;
using Bytes = std::vector<std::uint8_t>;

const testing::ScratchFolder folder("load-region");

std::string Write(const std::string& name, const Bytes& bytes) {
  const std::string path = (folder.path() / name).string();
  testing::WriteWholeFile(path, bytes);
  return path;
}

// Smooth colour ramps under noise: every block holds detail in luma and
// chroma, so that any sample taken from the wrong place shows.
Bytes Samples(int width, int height, int channels, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out(std::size_t(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const int ramp = (x * (c + 1) + y * (3 - c)) & 0xFF;
        out[(std::size_t(y) * width + x) * channels + c] =
            static_cast<std::uint8_t>((ramp + static_cast<int>(random() % 64)) & 0xFF);
      }
    }
  }
  return out;
}

std::vector<Pixel32> Cut(const Surface& whole, const Rect& r) {
  std::vector<Pixel32> out;
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    for (std::int32_t x = r.left; x < r.right; ++x) out.push_back(whole.GetImpl()->GetPixel(x, y));
  }
  return out;
}

std::vector<Pixel32> PixelsOf(const Surface& s) {
  std::int32_t w = 0, h = 0;
  s.GetSize(w, h);
  return Cut(s, Rect{0, 0, w, h});
}

Rect Meet(const Rect& r, std::int32_t width, std::int32_t height) {
  return Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width),
              std::min(r.bottom, height)};
}

// The canvas, places off the corner and across iMCU edges, a single pixel,
// a region reaching past the picture, one that misses it.
const Rect kRegions[] = {
    {0, 0, 640, 480},       {37, 21, 448, 224},  {15, 7, 17, 41},     {43, 49, 44, 50},
    {600, 400, 5000, 5000}, {-20, -30, 100, 70}, {4000, 0, 4100, 10},
};

// Checks the kind's region decoder (which must decode, or ask for the whole
// picture when whole is set) and LoadRegion for every region of kRegions.
void ExpectRegionsAreTheWholeCut(const codecs::PictureKindEntry& kind, const Bytes& file,
                                 const std::string& name, bool whole, const std::string& what) {
  const std::string path = Write(name, file);
  Surface picture;
  ASSERT_EQ(picture.Load(path), 0) << what;
  std::int32_t width = 0, height = 0;
  picture.GetSize(width, height);
  for (const Rect& region : kRegions) {
    const Rect shown = Meet(region, width, height);
    const std::string at = what + " region " + std::to_string(region.left) + "," +
                           std::to_string(region.top) + "-" + std::to_string(region.right) + "," +
                           std::to_string(region.bottom);
    RegionPixels pixels;
    const RegionResult result = kind.decodeRegion(file.data(), file.size(), region, pixels);
    ASSERT_EQ(result, whole ? RegionResult::kWhole : RegionResult::kDecoded) << at;
    if (!whole) {
      EXPECT_EQ(pixels.pictureWidth, width) << at;
      EXPECT_EQ(pixels.pictureHeight, height) << at;
      if (shown.IsEmpty()) {
        EXPECT_TRUE(pixels.shown.IsEmpty()) << at;
        EXPECT_EQ(pixels.pixels, nullptr) << at;
      } else {
        ASSERT_EQ(pixels.shown, shown) << at;
        const std::size_t count =
            std::size_t(shown.right - shown.left) * (shown.bottom - shown.top);
        EXPECT_EQ(std::vector<Pixel32>(pixels.pixels.get(), pixels.pixels.get() + count),
                  Cut(picture, shown))
            << at;
      }
    }
    Surface part;
    Size size;
    const std::int32_t loaded = part.LoadRegion(path, region, &size);
    EXPECT_EQ(size, (Size{width, height})) << at;
    if (shown.IsEmpty()) {
      EXPECT_EQ(loaded, 1) << at;
      EXPECT_FALSE(part.IsLoaded()) << at;
      continue;
    }
    ASSERT_EQ(loaded, 0) << at;
    EXPECT_TRUE(part.IsLoaded()) << at;
    EXPECT_FALSE(part.HasAlpha()) << at;
    EXPECT_EQ(part.GetImpl()->GetColorKey(), picture.GetImpl()->GetPixel(shown.left, shown.top))
        << at;
    EXPECT_EQ(PixelsOf(part), Cut(picture, shown)) << at;
  }
}

struct Size2 {
  int width, height;
};

// Smaller than, equal to and larger than the canvas in each direction, odd
// widths among them.
const Size2 kSizes[] = {{640, 480}, {639, 479}, {641, 481}, {1001, 517},
                        {333, 777}, {1283, 91}, {17, 9}};

TEST(LoadRegionTest, JpegRegionsAreTheWholeDecodeCutForEverySubsampling) {
  struct Form {
    const char* name;
    JpegForm form;
  } forms[] = {
      {"4:4:4", {1, 1}},
      {"4:2:2", {2, 1}},
      {"4:2:0", {2, 2}},
      {"4:4:0", {1, 2}},
      {"4:1:1", {4, 1}},
      {"gray", {1, 1, true}},
      {"4:2:0 restart", {2, 2, false, false, 1}},
      {"4:2:2 restart", {2, 1, false, false, 3}},
  };
  std::uint32_t seed = 1;
  for (const Form& f : forms) {
    for (const Size2& s : kSizes) {
      const Bytes file = platform::testing::EncodeJpegForm(Samples(s.width, s.height, 3, seed++),
                                                           s.width, s.height, f.form);
      ExpectRegionsAreTheWholeCut(
          codecs::kJpegKind, file, "p.jpg", false,
          std::string(f.name) + " " + std::to_string(s.width) + " x " + std::to_string(s.height));
    }
  }
}

// Progressive pictures hold every coefficient until the last scan: they ask
// to be decoded whole, and LoadRegion cuts the whole.
TEST(LoadRegionTest, ProgressiveJpegsDecodeWholeAndAreCut) {
  for (const JpegForm& form : {JpegForm{2, 2, false, true}, JpegForm{1, 1, true, true}}) {
    const Bytes file = platform::testing::EncodeJpegForm(Samples(1001, 517, 3, 7), 1001, 517, form);
    ExpectRegionsAreTheWholeCut(codecs::kJpegKind, file, "p.jpg", true,
                                form.gray ? "progressive gray" : "progressive 4:2:0");
  }
}

struct PngCase {
  const char* name;
  PngForm form;
  int bytesPerPixel;
  int alphaByte;  // the alpha sample's (first) byte in a pixel; -1 none
  bool whole;     // asks to be decoded whole
};

Bytes PngSamples(const PngCase& c, int width, int height, std::uint32_t seed) {
  Bytes samples = Samples(width, height, c.bytesPerPixel, seed);
  if (c.form.colorType == SPNG_COLOR_TYPE_INDEXED) {
    for (std::uint8_t& s : samples) s %= 16;
  }
  // Alpha of 0 and 255 in columns, so that every rule of the drawing is met.
  for (int y = 0; c.alphaByte >= 0 && y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* a = &samples[(std::size_t(y) * width + x) * c.bytesPerPixel + c.alphaByte];
      if (x % 7 == 0) a[0] = a[c.form.bitDepth / 8 - 1] = 0;
      if (x % 7 == 1) a[0] = a[c.form.bitDepth / 8 - 1] = 255;
    }
  }
  return samples;
}

TEST(LoadRegionTest, PngRegionsAreTheWholeDecodeCutForEveryForm) {
  Bytes palette, paletteAlpha;
  for (int i = 0; i < 16; ++i) {
    palette.insert(palette.end(),
                   {std::uint8_t(i * 16), std::uint8_t(255 - i * 9), std::uint8_t(i * i)});
    paletteAlpha.push_back(static_cast<std::uint8_t>(i == 0 ? 0 : i == 1 ? 255 : i * 15));
  }
  const PngCase cases[] = {
      {"RGBA", {SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, false, {}, {}}, 4, 3, false},
      {"RGB", {SPNG_COLOR_TYPE_TRUECOLOR, 8, false, {}, {}}, 3, -1, false},
      {"16-bit RGBA", {SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, false, {}, {}}, 8, 6, false},
      {"16-bit gray", {SPNG_COLOR_TYPE_GRAYSCALE, 16, false, {}, {}}, 2, -1, false},
      {"gray and alpha", {SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8, false, {}, {}}, 2, 1, false},
      {"palette with tRNS",
       {SPNG_COLOR_TYPE_INDEXED, 8, false, palette, paletteAlpha},
       1,
       -1,
       false},
      {"interlaced RGBA", {SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, true, {}, {}}, 4, 3, true},
  };
  std::uint32_t seed = 100;
  for (const PngCase& c : cases) {
    for (const Size2& s : kSizes) {
      const Bytes samples = PngSamples(c, s.width, s.height, seed++);
      const Bytes file = platform::testing::EncodePngForm(samples, s.width, s.height, c.form);
      ASSERT_FALSE(file.empty()) << c.name;
      ExpectRegionsAreTheWholeCut(
          codecs::kPngKind, file, "p.png", c.whole,
          std::string(c.name) + " " + std::to_string(s.width) + " x " + std::to_string(s.height));
    }
  }
}

// A file cut short, or broken, past the rows the canvas shows still gives
// them; one broken within them fails as Load fails. Load judges the whole
// file either way.
TEST(LoadRegionTest, DamagePastTheRowsShownIsNeverRead) {
  constexpr int kWidth = 640, kHeight = 4800;
  const Rect canvas{0, 0, 640, 480};
  const Bytes jpeg = platform::testing::EncodeJpegForm(Samples(kWidth, kHeight, 3, 11), kWidth,
                                                       kHeight, JpegForm{2, 2});
  Bytes rgba = Samples(kWidth, kHeight, 4, 12);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  const Bytes png = platform::testing::EncodePngForm(rgba, kWidth, kHeight, PngForm{});
  for (const auto& [name, intact] : {std::pair{"d.jpg", jpeg}, std::pair{"d.png", png}}) {
    Surface whole;
    ASSERT_EQ(whole.Load(Write(name, intact)), 0) << name;
    const std::vector<Pixel32> expected = Cut(whole, canvas);
    // The rows are spread evenly over the data: half the file holds ten
    // canvases of rows, a twentieth half of one.
    Bytes past(intact.begin(), intact.begin() + intact.size() / 2);
    Bytes within(intact.begin(), intact.begin() + intact.size() / 20);
    Bytes broken = intact;
    for (std::size_t i = broken.size() * 3 / 4; i < broken.size() * 3 / 4 + 64; ++i)
      broken[i] ^= 0x5A;
    for (const auto& [what, file, loads] :
         {std::tuple{"cut past", past, true}, std::tuple{"broken past", broken, true},
          std::tuple{"cut within", within, false}}) {
      const std::string path = Write(name, file);
      Surface part;
      EXPECT_EQ(Surface().Load(path), 1) << name << " " << what;
      ASSERT_EQ(part.LoadRegion(path, canvas), loads ? 0 : 1) << name << " " << what;
      if (loads) {
        EXPECT_EQ(PixelsOf(part), expected) << name << " " << what;
      } else {
        EXPECT_FALSE(part.IsLoaded()) << name << " " << what;
      }
    }
  }
}

// Files already read: the kbi route by the name's extension, and every
// failure with Load's code.
TEST(LoadRegionTest, FilesAlreadyReadGiveLoadsResults) {
  const Bytes png = platform::testing::EncodePngForm(Samples(50, 40, 4, 3), 50, 40, PngForm{});
  const Rect region{10, 5, 30, 25};
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"ok.png", png},
      {"cut.png", Bytes(png.begin(), png.begin() + 40)},
      {"text.png", testing::ToBytes("not a picture")},
      {"short.kbi", testing::ToBytes("KBI1")},
      {"empty.jpg", {}},
      {"p.kbi", testing::ToBytes(test_support::Kbi(test_support::Pattern(50, 40, 5), true))},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.name, c.bytes);
    Surface whole;
    const std::int32_t expected = whole.Load(path);
    FileImage file;
    EXPECT_EQ(file.Read(path), 0);
    Surface part;
    int wholeCalls = 0;
    EXPECT_EQ(part.LoadRegion(file, region, nullptr, [&] { ++wholeCalls; }), expected) << c.name;
    // Only the intact PNG and kbi are read by region; the rest go the whole way.
    const std::string name = c.name;
    EXPECT_EQ(wholeCalls, name == "ok.png" || name == "p.kbi" ? 0 : 1) << c.name;
    EXPECT_EQ(part.HasAlpha(), whole.HasAlpha()) << c.name;
    if (expected == 0) {
      EXPECT_EQ(PixelsOf(part), Cut(whole, region)) << c.name;
    }
  }
  Surface missing;
  Size size{1, 1};
  EXPECT_EQ(missing.LoadRegion((folder.path() / "none.png").string(), region, &size), 1);
  EXPECT_EQ(size, Size{});
}

// The rows shown are checked by the CRC of the chunk they end in, as the
// whole decode checks it (it reads on into the next IDAT chunk): damage
// below the rows shown but in that chunk is refused, damage in a later chunk
// is never read.
TEST(LoadRegionTest, PngChunkOfTheRowsShownIsCheckedLaterChunksAreNotRead) {
  constexpr int kWidth = 64, kHeight = 2000;
  std::vector<std::size_t> starts;
  const Bytes png =
      platform::testing::EncodePngForm(Samples(kWidth, kHeight, 3, 11), kWidth, kHeight,
                                       PngForm{SPNG_COLOR_TYPE_TRUECOLOR, 8, false, {}, {}});
  // Four fifths of the image data in the first chunk: some 1600 rows, of
  // which the canvas shows the first 480.
  std::size_t data = 0;
  {
    std::vector<std::size_t> one;
    const Bytes single = testing::RechunkPng(png, {}, one);
    data = testing::PngBe32(single.data() + one[0] - 8);
  }
  const Bytes chunked = testing::RechunkPng(png, {data * 4 / 5}, starts);
  ASSERT_EQ(starts.size(), 2u);
  const Rect canvas{0, 0, 640, 480};
  Surface intact;
  ASSERT_EQ(intact.Load(Write("intact.png", chunked)), 0);
  const auto flipped = [&](std::size_t at) {
    Bytes bytes = chunked;
    bytes[at] ^= 0x40;
    return bytes;
  };
  const struct {
    const char* what;
    std::size_t at;
    bool loads;
  } cases[] = {
      {"within the rows shown", starts[0] + data / 50, false},
      {"below them, in their chunk", starts[0] + data * 3 / 4, false},
      {"in the next chunk", starts[1] + data / 20, true},
  };
  const Rect shown{0, 0, kWidth, 480};
  for (const auto& c : cases) {
    const std::string path = Write("flipped.png", flipped(c.at));
    EXPECT_EQ(Surface().Load(path), 1) << c.what;
    Surface part;
    ASSERT_EQ(part.LoadRegion(path, canvas), c.loads ? 0 : 1) << c.what;
    if (c.loads) {
      EXPECT_EQ(PixelsOf(part), Cut(intact, shown)) << c.what;
    }
  }
}

}  // namespace
}  // namespace dusk
