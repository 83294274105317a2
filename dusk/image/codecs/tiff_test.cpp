// The TIFF kind against files libtiff's own writer makes here: every colour
// model, depth, layout and compression read through every loading route
// against the samples written, by the rules picture.h gives.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dusk/base/picture_size.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/picture.h"
#include "dusk/surface/picture_info.h"
#include "dusk/surface/surface.h"
#include "tests/support/no_memory_for_tests.h"
#include "tests/support/region_test_util.h"
#include "tests/support/test_folder.h"
#include "tests/support/tiff_writer.h"

namespace dusk {
namespace {

using namespace std::literals;
using testing::Bytes;
using testing::TiffPage;

// With tiles of 16 a side this needs two across and two down, the last ones mostly padding, and a
// row of one-sample pixels at 1, 2, 4 or 12 bits ends inside a byte.
constexpr int kWidth = 23, kHeight = 17;  // not a multiple of any strip or tile

// Straight-alpha Pixel32 words (0xAARRGGBB).
using Pixels = std::vector<Pixel32>;

// The reference rules, written apart from the decoder's: a sample of b bits
// is round(v x 255 / (2^b - 1)); premultiplied channels are round(c x 255 /
// a), at most 255, 0 where a is 0; inks give light (255 - ink) x (255 -
// black) / 255 rounded.
std::uint32_t Scaled(std::uint32_t v, int bits) {
  // Floating point where the decoder uses integers, so that a slip in one is not repeated in the
  // other. For example 2048 at 12 bits is 127.53, which gives 128.
  return static_cast<std::uint32_t>(std::lround(v * 255.0 / ((1 << bits) - 1)));
}
std::uint32_t Straight(std::uint32_t c, std::uint32_t a) {
  // The zero test comes first to keep the division defined. Pages from Fill hold no colour above
  // its alpha, and Scaled keeps that order, so they do not reach the cap.
  return a == 0 ? 0 : std::min<std::uint32_t>(255, std::lround(c * 255.0 / a));
}
std::uint32_t Light(std::uint32_t ink, std::uint32_t black) {
  // Either ink at 255 gives no light. Ink 55 under black 155 is 200 x 100 / 255 = 78.4, so 78.
  return static_cast<std::uint32_t>(std::lround((255 - ink) * (255 - black) / 255.0));
}

// Values that vary in every sample and reach both ends of the depth.
// Premultiplied colour samples stay at or below their alpha.
void Fill(TiffPage& p) {
  const std::uint32_t max = (1u << p.bits) - 1;
  const std::uint32_t mod = p.photometric == PHOTOMETRIC_PALETTE ? 1u << p.bits : max + 1;
  p.values.clear();
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // Where this pixel's samples begin, for the premultiplied step below.
      const std::size_t first = p.values.size();
      for (int s = 0; s < p.samples; ++s) {
        // The first pixel is all zeros and the second all maximum. The others hash x, y and the
        // sample number in wrapping 32-bit arithmetic, so a page is the same on every run; the
        // shift drops the low 7 bits, which the multiplication mixes least.
        const std::uint64_t v = x == 0 && y == 0 ? 0
                                : x == 1 && y == 0
                                    ? max
                                    : (x * 7919u + y * 104729u + s * 1299709u) * 2654435761u >> 7;
        p.values.push_back(static_cast<std::uint32_t>(v % mod));
      }
      // Alpha is the sample pushed last. The remainder by a + 1 brings each colour into 0 to a:
      // with alpha 99, a colour of 250 becomes 50, and with alpha 0 every colour becomes 0.
      if (p.extra == EXTRASAMPLE_ASSOCALPHA && p.samples > 1) {
        const std::uint32_t a = p.values.back();
        for (std::size_t i = first; i + 1 < p.values.size(); ++i) p.values[i] %= a + 1;
      }
    }
  if (p.photometric == PHOTOMETRIC_PALETTE) {
    const std::size_t n = std::size_t{1} << p.bits;
    // Laid out as all the reds, then all the greens, then all the blues, n of each; Expected looks
    // entries up in the same order.
    p.colormap.resize(3 * n);
    // The multiplier is odd, so the entries stay distinct after the cut to 16 bits, which helps a
    // wrong index or a swapped channel to show.
    for (std::size_t i = 0; i < p.colormap.size(); ++i)
      p.colormap[i] = static_cast<std::uint16_t>(i * 40503u + 977u);
  }
}

// What the picture must load as, by the reference rules.
Pixels Expected(const TiffPage& p) {
  Pixels out;
  // The number of colour samples; a sample beyond these is the extra one.
  const int colour = p.photometric == PHOTOMETRIC_RGB         ? 3
                     : p.photometric == PHOTOMETRIC_SEPARATED ? 4
                                                              : 1;
  for (std::size_t at = 0; at < p.values.size(); at += p.samples) {
    const std::uint32_t* v = p.values.data() + at;
    std::uint32_t rgb[3];
    for (int c = 0; c < 3; ++c) {
      if (p.photometric == PHOTOMETRIC_PALETTE) {
        // A third of the map is one channel's run, so this is entry v[0] of channel c. The index
        // itself is not scaled.
        rgb[c] = Scaled(p.colormap[c * (p.colormap.size() / 3) + v[0]], 16);
      } else if (p.photometric == PHOTOMETRIC_SEPARATED) {
        rgb[c] = Light(Scaled(v[c], p.bits), Scaled(v[3], p.bits));
      } else {
        rgb[c] = Scaled(v[colour == 3 ? c : 0], p.bits);
        // Inverted after scaling, as the decoder does it.
        if (p.photometric == PHOTOMETRIC_MINISWHITE) rgb[c] = 255 - rgb[c];
      }
    }
    std::uint32_t a = 255;
    // Both conditions matter: several forms name a straight alpha for pages with no sample to hold
    // it, and an unspecified extra sample is not alpha. Both must load opaque.
    if (p.samples > colour && p.extra != EXTRASAMPLE_UNSPECIFIED) a = Scaled(v[colour], p.bits);
    // The division works on values already brought to 8 bits. For 16-bit samples, dividing first
    // and rounding once could give another result.
    if (p.samples > colour && p.extra == EXTRASAMPLE_ASSOCALPHA)
      for (std::uint32_t& c : rgb) c = Straight(c, a);
    out.push_back(a << 24 | rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
  }
  return out;
}

// The pixel Load must give for a straight-alpha one. For 0x80FF0000 the red is (255 x 128 + 127) /
// 255 = 128, so the result is 0x00800000.
Pixel32 OverBlack(Pixel32 p) {
  const std::uint32_t a = p >> 24;
  Pixel32 out = 0;
  // Blue, green and red in turn; the alpha byte is not visited and so stays 0.
  for (int shift = 0; shift < 24; shift += 8)
    out |= (((p >> shift & 0xFF) * a + 127) / 255) << shift;
  return out;
}

// The pixels from top to bottom, taken through Row so that nothing is assumed of how rows follow
// one another in memory.
Pixels Loaded(const Surface& s) {
  Pixels out;
  for (std::int32_t y = 0; y < s.Height(); ++y) {
    const auto row = s.Row(y);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// Puts R, G, B, A bytes together by shifts, so the words do not depend on the machine's byte order
// and compare directly with Expected.
Pixels PictureWords(const platform::Picture& picture) {
  Pixels out;
  const std::uint8_t* p = picture.Rgba();
  for (std::int64_t i = 0; i < std::int64_t{picture.Width()} * picture.Height(); ++i, p += 4)
    out.push_back(Pixel32{p[3]} << 24 | Pixel32{p[0]} << 16 | Pixel32{p[1]} << 8 | p[2]);
  return out;
}

// Sets the form only. Fill must run once the size, depth and sample count are final, since it
// takes the number and range of the values from them.
TiffPage Page(std::uint16_t photometric, std::uint16_t bits, std::uint16_t samples,
              std::uint16_t compression = COMPRESSION_NONE) {
  TiffPage p;
  p.photometric = photometric;
  p.bits = bits;
  p.samples = samples;
  p.compression = compression;
  p.width = kWidth;
  p.height = kHeight;
  return p;
}

// Changes a copy, so one base page can serve several forms. tile is the side of a square tile, and
// 0 keeps the page in strips.
TiffPage With(TiffPage p, std::uint16_t extra, bool separate = false, std::uint32_t tile = 0) {
  p.extra = extra;
  p.separate = separate;
  p.tileSide = tile;
  return p;
}

// Gives each test a scratch folder and the two steps the tests share: Make turns pages into the
// bytes of a file, and Write puts bytes, often altered ones, back on disk for the routes that take
// a path.
class TiffTest : public ::testing::Test {
 protected:
  Bytes Make(const std::vector<TiffPage>& pages, const char* mode = "w") {
    // The same name is used on each call, so a test keeps the returned bytes and not the file.
    return testing::WriteTiff(folder_.path() / "made.tif", pages, mode);
  }
  std::string Write(const std::string& name, const Bytes& bytes) {
    const auto path = folder_.path() / name;
    testing::WriteWholeFile(path, bytes);
    return path.string();
  }
  testing::ScratchFolder folder_{"tiff"};
};

// One form to write and read back. In mode, b asks for a big-endian file and 8 for BigTIFF.
struct FormCase {
  const char* name;
  TiffPage page;
  const char* mode = "w";
};

// The forms reach both ways through ConvertRow: interleaved 8-bit RGB with straight alpha or none
// takes the direct copy, and the others take the gathering pass. The pages hold no samples yet;
// the test fills them.
std::vector<FormCase> FormCases() {
  constexpr auto kStraight = EXTRASAMPLE_UNASSALPHA, kPremultiplied = EXTRASAMPLE_ASSOCALPHA;
  const TiffPage rgb8 = Page(PHOTOMETRIC_RGB, 8, 3);
  return {
      {"RGB 8 LZW", Page(PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW)},
      {"RGB 16 Deflate", Page(PHOTOMETRIC_RGB, 16, 3, COMPRESSION_ADOBE_DEFLATE)},
      {"RGBA 8 straight PackBits",
       With(Page(PHOTOMETRIC_RGB, 8, 4, COMPRESSION_PACKBITS), kStraight)},
      {"RGBA 16 straight", With(Page(PHOTOMETRIC_RGB, 16, 4), kStraight)},
      {"RGBA 8 premultiplied", With(Page(PHOTOMETRIC_RGB, 8, 4), kPremultiplied)},
      {"RGBA 16 premultiplied LZW",
       With(Page(PHOTOMETRIC_RGB, 16, 4, COMPRESSION_LZW), kPremultiplied)},
      {"RGB and an unspecified extra sample",
       With(Page(PHOTOMETRIC_RGB, 8, 4), EXTRASAMPLE_UNSPECIFIED)},
      {"gray 1", Page(PHOTOMETRIC_MINISBLACK, 1, 1)},
      {"gray 2 PackBits", Page(PHOTOMETRIC_MINISBLACK, 2, 1, COMPRESSION_PACKBITS)},
      {"gray 4", Page(PHOTOMETRIC_MINISBLACK, 4, 1)},
      {"gray 8 Deflate", Page(PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_ADOBE_DEFLATE)},
      {"gray 12", Page(PHOTOMETRIC_MINISBLACK, 12, 1)},
      {"gray 16 LZW", Page(PHOTOMETRIC_MINISBLACK, 16, 1, COMPRESSION_LZW)},
      {"gray 8 and alpha", With(Page(PHOTOMETRIC_MINISBLACK, 8, 2), kStraight)},
      {"min-is-white 1", Page(PHOTOMETRIC_MINISWHITE, 1, 1)},
      {"min-is-white 8", Page(PHOTOMETRIC_MINISWHITE, 8, 1)},
      {"min-is-white 16", Page(PHOTOMETRIC_MINISWHITE, 16, 1)},
      {"palette 4", Page(PHOTOMETRIC_PALETTE, 4, 1)},
      {"palette 8 LZW", Page(PHOTOMETRIC_PALETTE, 8, 1, COMPRESSION_LZW)},
      {"CMYK 8", Page(PHOTOMETRIC_SEPARATED, 8, 4)},
      {"CMYK 8 and alpha LZW", With(Page(PHOTOMETRIC_SEPARATED, 8, 5, COMPRESSION_LZW), kStraight)},
      {"RGB 8 planes", With(rgb8, kStraight, true)},
      {"RGBA 16 planes Deflate",
       With(Page(PHOTOMETRIC_RGB, 16, 4, COMPRESSION_ADOBE_DEFLATE), kStraight, true)},
      {"RGB 8 tiles LZW", With(Page(PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW), kStraight, false, 16)},
      {"RGBA 8 tiles in planes", With(Page(PHOTOMETRIC_RGB, 8, 4), kStraight, true, 16)},
      {"gray 4 tiles", With(Page(PHOTOMETRIC_MINISBLACK, 4, 1), kStraight, false, 16)},
      {"RGB 8 big-endian", rgb8, "wb"},
      {"RGB 16 big-endian", Page(PHOTOMETRIC_RGB, 16, 3), "wb"},
      {"RGBA 8 BigTIFF", With(Page(PHOTOMETRIC_RGB, 8, 4), kStraight), "w8"},
      {"gray 16 BigTIFF big-endian tiles", With(Page(PHOTOMETRIC_MINISBLACK, 16, 1), 0, false, 16),
       "wb8"},
  };
}

// LoadWithAlpha (straight alpha), Load (over black, alpha 0),
// LoadFromMemory (as Load) and the picture loader (RGBA bytes).
void ExpectLoads(const std::string& path, const Bytes& file, const Pixels& expected) {
  Surface straight;
  ASSERT_EQ(straight.LoadWithAlpha(path), 0);
  // Judged from the pixels and not from the form, so a page with an unspecified extra sample
  // counts as opaque.
  const bool transparent =
      std::any_of(expected.begin(), expected.end(), [](Pixel32 p) { return p >> 24 != 255; });
  EXPECT_EQ(straight.HasAlpha(), transparent);
  EXPECT_EQ(Loaded(straight), expected);
  // Load and LoadFromMemory give no alpha, so they are compared with the pixels drawn over black,
  // while LoadWithAlpha and the picture loader are compared with the straight ones.
  Pixels overBlack;
  for (Pixel32 p : expected) overBlack.push_back(OverBlack(p));
  Surface plain, memory;
  ASSERT_EQ(plain.Load(path), 0);
  EXPECT_EQ(Loaded(plain), overBlack);
  ASSERT_EQ(memory.LoadFromMemory(std::as_bytes(std::span(file)), "x.tif"), 0);
  EXPECT_EQ(Loaded(memory), overBlack);
  const auto picture = platform::Picture::Decode(file.data(), file.size());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Format(), PictureFormat::kTiff);
  EXPECT_EQ(PictureWords(*picture), expected);
  const PictureInfo info = ProbePicture(path);
  EXPECT_EQ(info.kind, PictureKind::kTiff);
  // The size is fixed here, so a file passed to this function needs a first page of kWidth x
  // kHeight.
  EXPECT_EQ(info.width, kWidth);
  EXPECT_EQ(info.height, kHeight);
  // Fill makes the first pixel of a page with alpha fully transparent, so the declared alpha and
  // the pixels give the same answer for these files.
  EXPECT_EQ(info.hasAlpha, transparent);
}

TEST_F(TiffTest, EveryFormLoadsAsItsSamplesGiveByTheRules) {
  // Taken by value, because Fill writes the samples into the case's own page.
  for (FormCase c : FormCases()) {
    SCOPED_TRACE(c.name);
    Fill(c.page);
    const Bytes file = Make({c.page}, c.mode);
    ASSERT_FALSE(file.empty());
    ExpectLoads(Write("form.tif", file), file, Expected(c.page));
  }
}

// The first page is the picture; the second is never read.
TEST_F(TiffTest, TheFirstPageIsLoaded) {
  TiffPage first = Page(PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW);
  // Unlike the first page in size, depth, alpha and compression, so that anything taken from it
  // would fail one of the checks.
  TiffPage second = With(Page(PHOTOMETRIC_RGB, 16, 4), EXTRASAMPLE_UNASSALPHA);
  second.width = 5, second.height = 40;
  Fill(first);
  Fill(second);
  const Bytes file = Make({first, second});
  ExpectLoads(Write("pages.tif", file), file, Expected(first));
}

// libtiff's own decode of a JPEG-compressed YCbCr file to RGB: the reference.
Pixels LibtiffRgb(const std::string& path) {
  std::unique_ptr<TIFF, testing::TiffFileClose> tif(TIFFOpen(path.c_str(), "r"));
  // Set before the first read: it has the JPEG codec return RGB, the three bytes a pixel that the
  // row buffer and the loop count on.
  EXPECT_TRUE(tif && TIFFSetField(tif.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB));
  Pixels out;
  std::vector<std::uint8_t> row(kWidth * 3);
  // The checks in this function do not stop it, so the loop tests tif itself. If the file did not
  // open, the result is empty and the caller's comparison fails.
  for (int y = 0; tif && y < kHeight; ++y) {
    EXPECT_EQ(TIFFReadScanline(tif.get(), row.data(), y, 0), 1);
    for (int x = 0; x < kWidth; ++x)
      out.push_back(0xFF000000u | Pixel32{row[3 * x]} << 16 | Pixel32{row[3 * x + 1]} << 8 |
                    row[3 * x + 2]);
  }
  return out;
}

TEST_F(TiffTest, JpegCompressedYcbcrLoadsAsLibtiffConvertsIt) {
  // The JPEG codec is optional in a libtiff build.
  if (!TIFFIsCODECConfigured(COMPRESSION_JPEG)) GTEST_SKIP() << "libtiff without JPEG";
  TiffPage page = Page(PHOTOMETRIC_YCBCR, 8, 3, COMPRESSION_JPEG);
  // Gives two strips, of 16 rows and of 1. A JPEG strip that is not the last has to hold whole
  // rows of coded blocks, so this cannot be just any number.
  page.stripRows = 16;
  page.values.clear();
  for (int y = 0; y < kHeight; ++y)  // smooth, so that the lossy file stays near it
    for (int x = 0; x < kWidth; ++x)
      page.values.insert(page.values.end(), {std::uint32_t(x * 10), std::uint32_t(y * 12), 128u});
  // The values are red, green and blue, although the page is stored as YCbCr. They reach 220 and
  // 192 at most, within 8 bits.
  const Bytes file = Make({page});
  ASSERT_FALSE(file.empty());
  const std::string path = Write("jpeg.tif", file);
  const Pixels reference = LibtiffRgb(path);
  ExpectLoads(path, file, reference);
  // The loads were compared with libtiff's own reading, so this ties that reading to what was
  // written. The tolerance of 24 leaves room for the loss in compression.
  for (std::size_t i = 0; i < reference.size(); ++i)
    for (int shift = 0; shift < 24; shift += 8) {
      // Shift 0 is blue, the third value of the pixel, and shift 16 is red, the first.
      const int written = static_cast<int>(page.values[3 * i + 2 - shift / 8]);
      ASSERT_NEAR(int(reference[i] >> shift & 0xFF), written, 24) << i;
    }
}

// The value of a tag in the first directory of a little-endian classic
// file, set to one LONG.
void SetTag(Bytes& file, std::uint16_t tag, std::uint32_t value) {
  // Reads n bytes as a little-endian number, last byte first.
  const auto get = [&file](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | file[at + i];
    return v;
  };
  // Bytes 4 to 7 of the header hold the first directory's offset. The directory is a 2-byte count,
  // then entries of 12 bytes: tag, type, count and value.
  const std::size_t directory = get(4, 4);
  for (std::uint32_t i = 0; i < get(directory, 2); ++i) {
    const std::size_t entry = directory + 2 + 12 * i;
    if (get(entry, 2) != tag) continue;
    // Type 4 (LONG), count 1, then the value from its low byte: 20000 is 0x4E20 and is stored as
    // 20, 4E, 0, 0. A tag that listed several values is left with one.
    const std::uint8_t bytes[10] = {4,
                                    0,
                                    1,
                                    0,
                                    0,
                                    0,
                                    std::uint8_t(value),
                                    std::uint8_t(value >> 8),
                                    std::uint8_t(value >> 16),
                                    std::uint8_t(value >> 24)};
    // Writes over everything in the entry after its tag, so the file keeps its length and every
    // other offset stays right.
    std::copy(std::begin(bytes), std::end(bytes), file.begin() + entry + 2);
    return;
  }
  ADD_FAILURE() << "no tag " << tag;
}

TEST_F(TiffTest, BadFilesFailByCauseAndLeaveTheSurfaceEmpty) {
  TiffPage whole = Page(PHOTOMETRIC_RGB, 8, 3);  // one strip
  // One strip has one offset, which SetTag can replace whole.
  whole.stripRows = kHeight;
  Fill(whole);
  const Bytes plain = Make({whole});
  TiffPage lzwPage = whole;
  lzwPage.compression = COMPRESSION_LZW;
  Fill(lzwPage);
  const Bytes lzw = Make({lzwPage});
  Bytes stripPastTheEnd = plain;
  // The strip is 23 x 3 x 17 = 1173 bytes long, so starting 100 bytes before the end it runs 1073
  // bytes past it.
  SetTag(stripPastTheEnd, TIFFTAG_STRIPOFFSETS, std::uint32_t(plain.size() - 100));
  Bytes lzwGarbage = lzw;
  // Starts after the 8-byte header, so the magic and the directory's offset survive and the file
  // is still recognised as a TIFF.
  std::fill(lzwGarbage.begin() + 8, lzwGarbage.begin() + 200, 0xFF);
  Bytes tooLarge = plain;
  // The strip stays as short as it was, so a decoder that read pixels before judging the size
  // would report damage instead.
  SetTag(tooLarge, TIFFTAG_IMAGEWIDTH, 20000);
  SetTag(tooLarge, TIFFTAG_IMAGELENGTH, 20000);
  // The s suffix keeps the zero bytes, where a plain literal would end at the first. The
  // directory's offset is 8, which is exactly the end of this file.
  const std::string magicOnly = "II*\0\x08\0\0\0"s;
  struct Case {
    std::string name;
    Bytes file;
    LoadFailure failure;
  };
  // The last case has 41 where a classic TIFF has 42, so the expected cause is that it is no
  // picture, not that it is damaged.
  std::vector<Case> cases = {
      {"cut short", Bytes(plain.begin(), plain.begin() + plain.size() / 2), LoadFailure::kDamaged},
      {"magic and offset only", Bytes(magicOnly.begin(), magicOnly.end()), LoadFailure::kDamaged},
      {"a strip past the end", stripPastTheEnd, LoadFailure::kDamaged},
      {"LZW codes damaged", lzwGarbage, LoadFailure::kDamaged},
      {"too large", tooLarge, LoadFailure::kTooLarge},
      {"II but no TIFF version", Bytes{'I', 'I', 41, 0, 8, 0, 0, 0}, LoadFailure::kNotAPicture},
  };
  if (TIFFIsCODECConfigured(COMPRESSION_JPEG)) {
    TiffPage jpegPage = Page(PHOTOMETRIC_YCBCR, 8, 3, COMPRESSION_JPEG);
    jpegPage.stripRows = 32;  // one strip
    Fill(jpegPage);
    Bytes jpeg = Make({jpegPage});
    // An end-of-picture marker halfway through the coded data: libjpeg
    // warns and fills the rows it did not get.
    // (The strip's stream; the tables the file keeps apart end with one too.)
    std::size_t scan = 0, end = 0;
    // Finds the start-of-scan marker, then the first end marker after it. Coded data follows an FF
    // byte with a zero, so neither pair can turn up inside it by chance.
    for (std::size_t i = 0; i + 1 < jpeg.size() && end == 0; ++i) {
      if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) scan = i;
      if (scan != 0 && jpeg[i] == 0xFF && jpeg[i + 1] == 0xD9) end = i;
    }
    // Also fails when no scan or no end was found, as end is then still 0.
    ASSERT_LT(scan + 40, end);
    // The 20 bytes step over the scan's header. With the scan at 600 and the end at 1620, the new
    // marker goes to 620 + 500 = 1120.
    const std::size_t half = scan + 20 + (end - scan - 20) / 2;
    jpeg[half] = 0xFF;
    jpeg[half + 1] = 0xD9;
    // libjpeg only warns here, so this case depends on Report counting a warning as a failure
    // while pixels are read.
    cases.push_back({"JPEG data ended early", jpeg, LoadFailure::kDamaged});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("bad.tif", c.file);
    Surface alpha, loaded;
    // LoadWithAlpha and ProbePicture must name the cause, even when only the pixel data is bad;
    // Load is held only to failing.
    EXPECT_EQ(alpha.LoadWithAlpha(path), static_cast<std::int32_t>(c.failure));
    EXPECT_NE(loaded.Load(path), 0);
    // A failed load must not leave a surface with a size and partly decoded pixels.
    EXPECT_EQ(alpha.Width(), 0);
    EXPECT_EQ(loaded.Width(), 0);
    EXPECT_EQ(ProbePicture(path).failure, c.failure);
    EXPECT_EQ(platform::Picture::Decode(c.file.data(), c.file.size()), nullptr);
  }
}

// Declared sizes beyond the limit, of the picture or of one tile, are
// refused before the pixels, or a tile's buffer, are asked for.
TEST_F(TiffTest, ADeclaredSizeOverTheLimitIsRefusedBeforeAllocating) {
  TiffPage page = Page(PHOTOMETRIC_RGB, 8, 3);
  Fill(page);
  Bytes large = Make({page});
  SetTag(large, TIFFTAG_IMAGEWIDTH, 16384);
  SetTag(large, TIFFTAG_IMAGELENGTH, 16384);
  TiffPage tiled = With(page, 0, false, 16);
  Bytes largeTile = Make({tiled});
  // The picture stays 23 x 17, so the tile alone is over the limit. At three bytes a pixel its
  // buffer would take 768 MiB.
  SetTag(largeTile, TIFFTAG_TILEWIDTH, 16384);
  SetTag(largeTile, TIFFTAG_TILELENGTH, 16384);
  // The test rests on this: if the limit were raised to admit the size, the refusals below would
  // no longer be about it.
  ASSERT_FALSE(PictureSizeAllowed(16384, 16384));
  for (const Bytes* file : {&large, &largeTile}) {
    Surface plain, alpha;
    // Made before the loads and fresh for each file, so that the largest request read below is the
    // one made for this file.
    platform::testing::MemoryBudget budget(std::size_t{1} << 30);
    EXPECT_NE(plain.LoadFromMemory(std::as_bytes(std::span(*file)), "big.tif"), 0);
    // A tile beyond the limit is the decoder's refusal of its size, so it too
    // is too large.
    EXPECT_EQ(alpha.LoadWithAlpha(Write("big.tif", *file)),
              static_cast<std::int32_t>(LoadFailure::kTooLarge));
    EXPECT_EQ(platform::Picture::Decode(file->data(), file->size()), nullptr);
    // Under 1 MiB, far below what either declared size would need, which shows that the refusal
    // came before the buffer was asked for.
    EXPECT_LT(platform::testing::MemoryBudget::LargestRequest(), std::size_t{1} << 20);
  }
}

// Without memory for the picture, or for the decoder's buffers, the cause
// is no memory, not damage.
TEST_F(TiffTest, NoMemoryIsItsOwnCause) {
  TiffPage page = With(Page(PHOTOMETRIC_RGB, 8, 4, COMPRESSION_LZW), EXTRASAMPLE_UNASSALPHA);
  Fill(page);
  const Bytes file = Make({page});
  // The table's entry is called directly, so that the test supplies the target and sees the
  // decoder's own result.
  const codecs::PictureKindEntry& kind = codecs::kTiffKind;
  ASSERT_NE(kind.decodeWhole, nullptr);
  // First case: the decoder can work, but its caller has no pixels to give.
  const auto none = [](std::int32_t, std::int32_t) -> Pixel32* { return nullptr; };
  EXPECT_EQ(kind.decodeWhole(file.data(), file.size(), none), codecs::RegionResult::kNoMemory);
  // Allocated while memory can still be had; the second case hands it over, so that what fails
  // there is the decoder's own allocation.
  Pixels surface(std::size_t{kWidth} * kHeight);
  const auto given = [&surface](std::int32_t, std::int32_t) { return surface.data(); };
  // Stays in force to the end of the test, so whatever the calls below need has to exist by now.
  platform::testing::NoMemory noMemory;
  EXPECT_EQ(kind.decodeWhole(file.data(), file.size(), given), codecs::RegionResult::kNoMemory);
  EXPECT_EQ(platform::Picture::Decode(file.data(), file.size()), nullptr);
}

// A region is the whole picture cut, in every layout the chunks take, and
// reads no strip below it: a file damaged in its last strip still gives
// the rows above.
TEST_F(TiffTest, ARegionIsTheWholePictureCutAndReadsNoFurther) {
  const codecs::PictureKindEntry& kind = codecs::kTiffKind;
  ASSERT_NE(kind.decodeRegion, nullptr);
  // Strips and tiles, each both interleaved and in planes, with straight and premultiplied alpha
  // and with samples packed two to a byte.
  const TiffPage layouts[] = {
      With(Page(PHOTOMETRIC_RGB, 8, 4, COMPRESSION_LZW), EXTRASAMPLE_UNASSALPHA),
      With(Page(PHOTOMETRIC_RGB, 16, 4), EXTRASAMPLE_ASSOCALPHA, true),
      With(Page(PHOTOMETRIC_MINISBLACK, 4, 1, COMPRESSION_PACKBITS), 0, false, 16),
      With(Page(PHOTOMETRIC_RGB, 8, 4), EXTRASAMPLE_UNASSALPHA, true, 16),
  };
  for (TiffPage page : layouts) {
    Fill(page);
    Pixels whole;
    // A region holds Load's pixels, drawn over black, and not the straight ones.
    for (Pixel32 p : Expected(page)) whole.push_back(OverBlack(p));
    const Bytes file = Make({page});
    for (const Rect& wanted : testing::RegionRects(kWidth, kHeight)) {
      codecs::RegionPixels region;
      ASSERT_EQ(kind.decodeRegion(file.data(), file.size(), wanted, region),
                codecs::RegionResult::kDecoded);
      testing::ExpectRegionIsCrop(
          region, whole, kWidth, kHeight, wanted,
          std::to_string(page.bits) + "-bit, tiles " + std::to_string(page.tileSide));
    }
  }
  // The last strip's offset (the last LONG of StripOffsets, kept apart
  // from the directory) past the end of the file.
  TiffPage strips = Page(PHOTOMETRIC_RGB, 8, 3);  // 5 strips of 4 rows
  Fill(strips);
  Bytes lastCut = Make({strips});
  const auto get = [&lastCut](std::size_t at) {
    return std::uint32_t(lastCut[at]) | std::uint32_t(lastCut[at + 1]) << 8 |
           std::uint32_t(lastCut[at + 2]) << 16 | std::uint32_t(lastCut[at + 3]) << 24;
  };
  const std::size_t directory = get(4);
  // Steps over the entry count, then goes from entry to entry; the low 16 bits of the four bytes
  // read are the tag.
  std::size_t entry = directory + 2;
  while ((get(entry) & 0xFFFF) != TIFFTAG_STRIPOFFSETS) entry += 12;
  // Five offsets do not fit in the entry's 4-byte value field, so that field holds the place of
  // the list instead.
  ASSERT_EQ(get(entry + 4), 5u);
  // The fifth offset, 4 LONGs of 4 bytes into the list.
  const std::size_t last = get(entry + 8) + 4 * 4;
  const std::uint32_t past = std::uint32_t(lastCut.size()) + 100;
  for (int i = 0; i < 4; ++i) lastCut[last + i] = std::uint8_t(past >> (8 * i));
  Pixels whole;
  for (Pixel32 p : Expected(strips)) whole.push_back(OverBlack(p));
  codecs::RegionPixels region;
  // Rows 0 to 15 are exactly the four whole strips, so the damaged fifth is not needed.
  const Rect above{0, 0, kWidth, 16};
  ASSERT_EQ(kind.decodeRegion(lastCut.data(), lastCut.size(), above, region),
            codecs::RegionResult::kDecoded);
  testing::ExpectRegionIsCrop(region, whole, kWidth, kHeight, above, "above the damage");
  // One row more, row 16, is the only row of the fifth strip.
  const Rect reaching{0, 0, kWidth, 17};
  EXPECT_EQ(kind.decodeRegion(lastCut.data(), lastCut.size(), reaching, region),
            codecs::RegionResult::kDamaged);
  // The same object held the pixels of the call before, so a failure has to clear it and not just
  // leave it alone.
  EXPECT_EQ(region.pixels, nullptr);
  EXPECT_EQ(platform::Picture::Decode(lastCut.data(), lastCut.size()), nullptr);
  // LoadRegion takes the same route.
  const std::string path = Write("last_cut.tif", lastCut);
  Surface surface, refused;
  ASSERT_EQ(surface.LoadRegion(path, above), 0);
  // The first 16 rows of the whole picture, 368 words.
  EXPECT_EQ(Loaded(surface), Pixels(whole.begin(), whole.begin() + 16 * kWidth));
  EXPECT_NE(refused.Load(path), 0);
}

// What ProbePicture tells of a file's form, from its first directory.
TEST_F(TiffTest, TheFormTellsDepthModelCompressionAndLayout) {
  // The second case is big-endian and premultiplied and the third is BigTIFF, yet the expected
  // text mentions none of these: it gives only depth, model, compression and layout.
  const struct {
    TiffPage page;
    const char* mode;
    std::string form;
  } cases[] = {
      {Page(PHOTOMETRIC_RGB, 16, 3, COMPRESSION_LZW), "w", "16-bit RGB, LZW, strips"},
      {With(Page(PHOTOMETRIC_RGB, 8, 4), EXTRASAMPLE_ASSOCALPHA, false, 16), "wb",
       "8-bit RGBA, uncompressed, tiles"},
      {Page(PHOTOMETRIC_MINISWHITE, 1, 1, COMPRESSION_PACKBITS), "w8",
       "1-bit min-is-white gray, PackBits, strips"},
      {Page(PHOTOMETRIC_PALETTE, 4, 1, COMPRESSION_ADOBE_DEFLATE), "w",
       "4-bit palette, Deflate, strips"},
      {Page(PHOTOMETRIC_SEPARATED, 8, 4), "w", "8-bit CMYK, uncompressed, strips"},
  };
  for (auto c : cases) {
    Fill(c.page);
    const std::string path = Write("form.tif", Make({c.page}, c.mode));
    EXPECT_EQ(ProbePicture(path).form, c.form);
  }
}
}  // namespace
}  // namespace dusk
