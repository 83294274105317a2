// The AVIF kind against libavif's own encoder: pictures made here, most of
// them lossless (4:4:4, full range, the identity matrix, so that the planes
// are the green, blue and red values written), read through every loading
// route.
#include <avif/avif.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dusk/base/picture_size.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/picture.h"
#include "dusk/surface/picture_info.h"
#include "dusk/surface/surface.h"
#include "tests/support/no_memory_for_tests.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

using testing::Bytes;

constexpr int kWidth = 23, kHeight = 17;

// Channel values of one depth, red, green, blue and alpha planes of
// width x height; no alpha values for an opaque picture, and only green
// (the gray) for a 4:0:0 one.
struct Planes {
  int width = kWidth, height = kHeight, depth = 8;
  std::vector<std::uint16_t> r, g, b, a;
};

// Values that vary in every channel up to the depth's largest: a
// transparent column, a half-transparent one and opaque ones.
Planes Pattern(int depth, int seed, bool alpha, int width = kWidth, int height = kHeight) {
  Planes p{width, height, depth, {}, {}, {}, {}};
  const int max = (1 << depth) - 1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      p.r.push_back(
          static_cast<std::uint16_t>((x * 37 + y * 5 + seed) * (max / 255 + 1) % (max + 1)));
      p.g.push_back(static_cast<std::uint16_t>((y * 61 + x * x + 2 * seed) % (max + 1)));
      p.b.push_back(
          static_cast<std::uint16_t>(x == width - 1 ? max : (x * y * 13 + 7) % (max + 1)));
      if (alpha) p.a.push_back(static_cast<std::uint16_t>(x == 0 ? 0 : x == 1 ? max / 2 : max));
    }
  return p;
}

// The library's reduction to 8 bits: v x 255 / max, rounded half up.
std::uint32_t To8(std::uint32_t v, int depth) {
  const std::uint32_t max = (1u << depth) - 1;
  return (2 * v * 255 + max) / (2 * max);
}

// Straight-alpha Pixel32 words (0xAARRGGBB) of the planes at 8 bits.
std::vector<Pixel32> Expected(const Planes& p) {
  std::vector<Pixel32> out;
  for (std::size_t i = 0; i < p.g.size(); ++i) {
    const std::uint32_t g = To8(p.g[i], p.depth);
    const std::uint32_t r = p.r.empty() ? g : To8(p.r[i], p.depth);
    const std::uint32_t b = p.b.empty() ? g : To8(p.b[i], p.depth);
    const std::uint32_t a = p.a.empty() ? 255 : To8(p.a[i], p.depth);
    out.push_back(a << 24 | r << 16 | g << 8 | b);
  }
  return out;
}

// Load's pixel: drawn over black, each channel (c x a + 127) / 255, alpha 0.
Pixel32 OverBlack(Pixel32 p) {
  const std::uint32_t a = p >> 24;
  Pixel32 out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= (((p >> shift & 0xFF) * a + 127) / 255) << shift;
  return out;
}

struct ImageDelete {
  void operator()(avifImage* image) const { avifImageDestroy(image); }
};
using Image = std::unique_ptr<avifImage, ImageDelete>;

void Fill(std::uint8_t* plane, std::uint32_t rowBytes, const Planes& p,
          const std::vector<std::uint16_t>& values) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const std::uint16_t v = values[std::size_t(y) * p.width + x];
      std::uint8_t* at = plane + std::size_t(y) * rowBytes;
      if (p.depth == 8) {
        at[x] = static_cast<std::uint8_t>(v);
      } else {
        std::memcpy(at + 2 * x, &v, 2);
      }
    }
}

// The planes as they are stored: 4:4:4 with the identity matrix (Y is
// green, U blue, V red) or, without red and blue, 4:0:0 gray with the
// BT.601 matrix (which gives red, green and blue of Y); full range.
Image Lossless(const Planes& p, bool premultiplied = false) {
  const bool gray = p.r.empty();
  Image image(avifImageCreate(p.width, p.height, p.depth,
                              gray ? AVIF_PIXEL_FORMAT_YUV400 : AVIF_PIXEL_FORMAT_YUV444));
  image->matrixCoefficients =
      gray ? AVIF_MATRIX_COEFFICIENTS_BT601 : AVIF_MATRIX_COEFFICIENTS_IDENTITY;
  image->yuvRange = AVIF_RANGE_FULL;
  image->alphaPremultiplied = premultiplied ? AVIF_TRUE : AVIF_FALSE;
  avifImageAllocatePlanes(image.get(), p.a.empty() ? AVIF_PLANES_YUV : AVIF_PLANES_ALL);
  Fill(image->yuvPlanes[AVIF_CHAN_Y], image->yuvRowBytes[AVIF_CHAN_Y], p, p.g);
  if (!gray) {
    Fill(image->yuvPlanes[AVIF_CHAN_U], image->yuvRowBytes[AVIF_CHAN_U], p, p.b);
    Fill(image->yuvPlanes[AVIF_CHAN_V], image->yuvRowBytes[AVIF_CHAN_V], p, p.r);
  }
  if (!p.a.empty()) Fill(image->alphaPlane, image->alphaRowBytes, p, p.a);
  return image;
}

// 8-bit 4:2:0, BT.709 limited range, as a photograph is stored.
Image Photographic(const Planes& p) {
  Image image(avifImageCreate(p.width, p.height, 8, AVIF_PIXEL_FORMAT_YUV420));
  image->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
  image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_BT709;
  image->yuvRange = AVIF_RANGE_LIMITED;
  std::vector<std::uint8_t> rgba;
  for (std::size_t i = 0; i < p.g.size(); ++i)
    for (const auto* plane : {&p.r, &p.g, &p.b, &p.a}) rgba.push_back(std::uint8_t((*plane)[i]));
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, image.get());
  rgb.pixels = rgba.data();
  rgb.rowBytes = static_cast<std::uint32_t>(p.width * 4);
  EXPECT_EQ(avifImageRGBToYUV(image.get(), &rgb), AVIF_RESULT_OK);
  return image;
}

struct EncoderDelete {
  void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};

std::unique_ptr<avifEncoder, EncoderDelete> Encoder(bool lossless) {
  std::unique_ptr<avifEncoder, EncoderDelete> encoder(avifEncoderCreate());
  const int q = lossless ? AVIF_QUANTIZER_LOSSLESS : 30;
  encoder->minQuantizer = encoder->maxQuantizer = q;
  encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = q;
  encoder->speed = AVIF_SPEED_FASTEST;
  encoder->timescale = 10;
  return encoder;
}

Bytes Finish(avifEncoder* encoder, avifResult added) {
  avifRWData out = AVIF_DATA_EMPTY;
  EXPECT_EQ(added, AVIF_RESULT_OK);
  EXPECT_EQ(avifEncoderFinish(encoder, &out), AVIF_RESULT_OK);
  Bytes file(out.data, out.data + out.size);
  avifRWDataFree(&out);
  return file;
}

Bytes Still(const Image& image, bool lossless = true) {
  auto encoder = Encoder(lossless);
  return Finish(encoder.get(),
                avifEncoderAddImage(encoder.get(), image.get(), 1, AVIF_ADD_IMAGE_FLAG_SINGLE));
}

Bytes Sequence(const Image& first, const Image& second) {
  auto encoder = Encoder(true);
  avifResult added = avifEncoderAddImage(encoder.get(), first.get(), 1, 0);
  if (added == AVIF_RESULT_OK) added = avifEncoderAddImage(encoder.get(), second.get(), 1, 0);
  return Finish(encoder.get(), added);
}

// Two cells side by side, the left and right halves of the planes; a cell
// is at least 64 x 64.
Bytes Grid(const Planes& p) {
  Planes halves[2];
  for (int half = 0; half < 2; ++half) {
    halves[half] = Planes{p.width / 2, p.height, p.depth, {}, {}, {}, {}};
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width / 2; ++x) {
        const std::size_t i = std::size_t(y) * p.width + half * (p.width / 2) + x;
        for (auto [from, to] : {std::pair{&p.r, &halves[half].r},
                                {&p.g, &halves[half].g},
                                {&p.b, &halves[half].b},
                                {&p.a, &halves[half].a}})
          if (!from->empty()) to->push_back((*from)[i]);
      }
  }
  const Image left = Lossless(halves[0]), right = Lossless(halves[1]);
  const avifImage* cells[] = {left.get(), right.get()};
  auto encoder = Encoder(true);
  return Finish(encoder.get(),
                avifEncoderAddImageGrid(encoder.get(), 2, 1, cells, AVIF_ADD_IMAGE_FLAG_SINGLE));
}

// libavif's own decode and conversion of a file, as Pixel32 words: the
// reference for a lossy file.
std::vector<Pixel32> Reference(const Bytes& file) {
  avifDecoder* decoder = avifDecoderCreate();
  Image image(avifImageCreateEmpty());
  std::vector<Pixel32> out;
  if (avifDecoderReadMemory(decoder, image.get(), file.data(), file.size()) == AVIF_RESULT_OK) {
    out.resize(std::size_t(image->width) * image->height);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image.get());
    rgb.depth = 8;
    rgb.format = AVIF_RGB_FORMAT_BGRA;  // Pixel32 words on this little-endian machine
    rgb.pixels = reinterpret_cast<std::uint8_t*>(out.data());
    rgb.rowBytes = image->width * 4;
    EXPECT_EQ(avifImageYUVToRGB(image.get(), &rgb), AVIF_RESULT_OK);
  }
  avifDecoderDestroy(decoder);
  EXPECT_FALSE(out.empty());
  return out;
}

std::vector<Pixel32> Loaded(const Surface& s) {
  std::vector<Pixel32> out;
  for (std::int32_t y = 0; y < s.Height(); ++y) {
    const auto row = s.Row(y);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

class AvifTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE) == nullptr) {
      GTEST_SKIP() << "this libavif has no AV1 encoder";
    }
  }
  std::string Write(const std::string& name, const Bytes& bytes) {
    const auto path = folder_.path() / name;
    testing::WriteWholeFile(path, bytes);
    return path.string();
  }
  testing::ScratchFolder folder_{"avif"};
};

// Each form read through LoadWithAlpha (straight alpha), Load (over black,
// alpha 0), LoadFromMemory (as Load) and the picture loader (RGBA bytes).
TEST_F(AvifTest, EveryFormLoadsWithTheLibrarysConversion) {
  // Premultiplied: no channel above its alpha. The library divides it back
  // with its own rounding, so its decode is the reference.
  Planes premultiplied = Pattern(8, 4, true);
  for (std::size_t i = 0; i < premultiplied.g.size(); ++i) {
    const std::uint16_t a = premultiplied.a[i];
    for (auto* plane : {&premultiplied.r, &premultiplied.g, &premultiplied.b})
      (*plane)[i] = static_cast<std::uint16_t>((*plane)[i] % (a + 1));
  }
  const Bytes divided = Still(Lossless(premultiplied, true));
  Planes gray = Pattern(8, 5, true);
  gray.r.clear(), gray.b.clear();
  const Planes wide = Pattern(8, 6, true, 128, 64);
  const Bytes lossy = Still(Photographic(Pattern(8, 7, true)), false);
  const struct {
    std::string name;
    Bytes file;
    std::string form;
    std::vector<Pixel32> expected;  // straight alpha
    bool alpha;
    std::int32_t width;
  } cases[] = {
      {"8-bit", Still(Lossless(Pattern(8, 0, true))), "image", Expected(Pattern(8, 0, true)), true,
       kWidth},
      {"8-bit opaque", Still(Lossless(Pattern(8, 1, false))), "image",
       Expected(Pattern(8, 1, false)), false, kWidth},
      {"10-bit", Still(Lossless(Pattern(10, 2, true))), "image", Expected(Pattern(10, 2, true)),
       true, kWidth},
      {"12-bit", Still(Lossless(Pattern(12, 3, true))), "image", Expected(Pattern(12, 3, true)),
       true, kWidth},
      {"premultiplied", divided, "image", Reference(divided), true, kWidth},
      {"gray", Still(Lossless(gray)), "image", Expected(gray), true, kWidth},
      {"grid", Grid(wide), "image", Expected(wide), true, wide.width},
      {"sequence", Sequence(Lossless(Pattern(8, 8, true)), Lossless(Pattern(8, 9, true))),
       "sequence", Expected(Pattern(8, 8, true)), true, kWidth},
      {"lossy 4:2:0", lossy, "image", Reference(lossy), true, kWidth},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t width = c.width;
    const auto height = static_cast<std::int32_t>(c.expected.size() / std::size_t(width));
    const std::string path = Write("picture.avif", c.file);
    Surface alpha;
    ASSERT_EQ(alpha.LoadWithAlpha(path), 0);
    EXPECT_EQ(alpha.HasAlpha(), c.alpha);
    EXPECT_EQ(Loaded(alpha), c.expected);

    std::vector<Pixel32> overBlack;
    for (Pixel32 p : c.expected) overBlack.push_back(OverBlack(p));
    Surface plain, memory;
    ASSERT_EQ(plain.Load(path), 0);
    EXPECT_EQ(Loaded(plain), overBlack);
    ASSERT_EQ(memory.LoadFromMemory(std::as_bytes(std::span(c.file)), "picture.avif"), 0);
    EXPECT_EQ(Loaded(memory), overBlack);

    const auto picture = platform::Picture::Decode(c.file.data(), c.file.size());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Format(), PictureFormat::kAvif);
    ASSERT_EQ(picture->Width(), width);
    ASSERT_EQ(picture->Height(), height);

    const PictureInfo info = ProbePicture(path);
    EXPECT_EQ(info.kind, PictureKind::kAvif);
    EXPECT_EQ(PictureKindName(info.kind), "avif");
    EXPECT_EQ(info.form, c.form);
    EXPECT_EQ(info.width, width);
    EXPECT_EQ(info.height, height);
    EXPECT_EQ(info.hasAlpha, c.alpha);
  }
}

std::size_t Find(const Bytes& file, std::string_view type) {
  const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  const std::size_t at = text.find(type);
  EXPECT_NE(at, std::string_view::npos) << type;
  return at;
}

void Put32(Bytes& file, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The primary item's extents claiming 20000 x 20000, past the picture limit
// and the library's own.
Bytes ClaimingLarge(Bytes file) {
  const std::size_t ispe = Find(file, "ispe");
  Put32(file, ispe + 8, 20000);
  Put32(file, ispe + 12, 20000);
  return file;
}

TEST_F(AvifTest, BadFilesFailByCauseAndLeaveTheSurfaceEmpty) {
  const Bytes good = Still(Lossless(Pattern(8, 10, true)));
  const std::size_t mdat = Find(good, "mdat") + 4;  // the AV1 data of colour, then alpha
  Bytes damagedData = good;
  damagedData[mdat] = 0xFF;  // an OBU header with its forbidden bit set
  Bytes damagedLocation = good;
  Put32(damagedLocation, Find(good, "iloc") + 4, 0x7F000000);  // a version no reader knows
  Bytes anotherBrand = good;
  const std::size_t fileTypeEnd = Find(good, "meta") - 4;
  for (std::size_t at = 8; at + 4 <= fileTypeEnd; at += 4)
    std::memcpy(anotherBrand.data() + at, "heic", 4);
  const Bytes fileType(good.begin(), good.begin() + fileTypeEnd);
  const struct {
    std::string name;
    Bytes file;
    LoadFailure failure;
  } cases[] = {
      {"cut in its data", Bytes(good.begin(), good.end() - 20), LoadFailure::kDamaged},
      {"boxes without data", Bytes(good.begin(), good.begin() + mdat - 4), LoadFailure::kDamaged},
      {"file type alone", fileType, LoadFailure::kDamaged},
      {"data damaged", damagedData, LoadFailure::kDamaged},
      {"item locations damaged", damagedLocation, LoadFailure::kDamaged},
      {"too large", ClaimingLarge(good), LoadFailure::kTooLarge},
      {"another brand", anotherBrand, LoadFailure::kNotAPicture},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("bad.avif", c.file);
    Surface alpha, plain;
    EXPECT_EQ(alpha.LoadWithAlpha(path), static_cast<std::int32_t>(c.failure));
    EXPECT_NE(plain.Load(path), 0);
    EXPECT_EQ(alpha.Width(), 0);
    EXPECT_EQ(plain.Width(), 0);
    EXPECT_EQ(platform::Picture::Decode(c.file.data(), c.file.size()), nullptr);
    EXPECT_EQ(ProbePicture(path).failure, c.failure);
  }
}

// The decoder's own results, which the loading routes turn into causes: no
// buffer for the pixels is no memory, and is asked only of a file that
// decodes.
TEST_F(AvifTest, TheDecoderTellsItsCause) {
  const Bytes good = Still(Lossless(Pattern(8, 12, true)));
  const Bytes damaged(good.begin(), good.end() - 20);
  const struct {
    std::string name;
    Bytes file;
    bool memory;
    codecs::RegionResult result;
    bool asked;
  } cases[] = {
      {"decoded", good, true, codecs::RegionResult::kDecoded, true},
      {"no memory", good, false, codecs::RegionResult::kNoMemory, true},
      {"damaged", damaged, true, codecs::RegionResult::kDamaged, false},
      {"too large", ClaimingLarge(good), true, codecs::RegionResult::kTooLarge, false},
  };
  for (const auto& c : cases) {
    std::vector<Pixel32> pixels;
    bool asked = false;
    const codecs::RegionResult result = codecs::kAvifKind.decodeWhole(
        c.file.data(), c.file.size(), [&](std::int32_t w, std::int32_t h) -> Pixel32* {
          asked = true;
          if (!c.memory) return nullptr;
          pixels.resize(std::size_t(w) * std::size_t(h));
          return pixels.data();
        });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(asked, c.asked) << c.name;
  }
}

TEST_F(AvifTest, ADeclaredSizeOverTheLimitIsRefusedBeforeAllocating) {
  const Bytes good = Still(Lossless(Pattern(8, 11, true)));
  const Bytes large = ClaimingLarge(good);
  ASSERT_FALSE(platform::PictureSizeAllowed(20000, 20000));
  {
    platform::testing::MemoryBudget budget(std::size_t{1} << 30);
    Surface plain, alpha;
    EXPECT_NE(plain.LoadFromMemory(std::as_bytes(std::span(large)), "big.avif"), 0);
    EXPECT_EQ(alpha.LoadWithAlpha(Write("big.avif", large)),
              static_cast<std::int32_t>(LoadFailure::kTooLarge));
    EXPECT_EQ(platform::Picture::Decode(large.data(), large.size()), nullptr);
    EXPECT_LT(platform::testing::MemoryBudget::LargestRequest(), std::size_t{1} << 20);
  }
  // A picture limit below the file's own size refuses it as too large, and
  // the library is held to it too.
  const std::uint64_t limit = platform::PictureLimit();
  platform::SetPictureLimit(kWidth * kHeight - 1);
  Surface refused;
  EXPECT_EQ(refused.LoadWithAlpha(Write("limited.avif", good)),
            static_cast<std::int32_t>(LoadFailure::kTooLarge));
  platform::SetPictureLimit(kWidth * kHeight);
  Surface allowed;
  EXPECT_EQ(allowed.LoadWithAlpha(Write("limited.avif", good)), 0);
  platform::SetPictureLimit(limit);
}

}  // namespace
}  // namespace dusk
