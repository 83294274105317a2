// The WebP kind against libwebp's own encoder and decoder: pictures made
// here, read through every loading route, and written back.
#include <gtest/gtest.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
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

// Pixel32 words (0xAARRGGBB) that vary in every channel, alpha among them:
// a transparent column, a half-transparent one and opaque pixels. The
// transparent pixels are black, which libwebp's lossless encoder keeps.
std::vector<Pixel32> Pattern(int width, int height, int seed) {
  std::vector<Pixel32> p(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t a = x == 0 ? 0 : x == 1 ? 128 : 255;
      const std::uint32_t rgb = a == 0 ? 0
                                       : std::uint32_t((x * 11 + seed) & 0xFF) << 16 |
                                             std::uint32_t((y * 13 + 2 * seed) & 0xFF) << 8 |
                                             std::uint32_t((x * y + 7) & 0xFF);
      p[std::size_t(y) * width + x] = a << 24 | rgb;
    }
  return p;
}

// Pixel32 words are B, G, R, A bytes on this (little-endian) test machine.
const std::uint8_t* AsBgra(const std::vector<Pixel32>& pixels) {
  return reinterpret_cast<const std::uint8_t*>(pixels.data());
}

Bytes Owned(std::uint8_t* bytes, std::size_t size) {
  Bytes out(bytes, bytes + size);
  WebPFree(bytes);
  return out;
}

Bytes Lossless(const std::vector<Pixel32>& pixels, int width, int height) {
  std::uint8_t* out = nullptr;
  const std::size_t size = WebPEncodeLosslessBGRA(AsBgra(pixels), width, height, width * 4, &out);
  return Owned(out, size);
}

Bytes Lossy(const std::vector<Pixel32>& pixels, int width, int height) {
  std::uint8_t* out = nullptr;
  const std::size_t size = WebPEncodeBGRA(AsBgra(pixels), width, height, width * 4, 60, &out);
  return Owned(out, size);
}

// libwebp's own decode of a file, as Pixel32 words: the reference.
std::vector<Pixel32> Reference(const Bytes& file) {
  int width = 0, height = 0;
  std::uint8_t* bgra = WebPDecodeBGRA(file.data(), file.size(), &width, &height);
  EXPECT_NE(bgra, nullptr);
  if (bgra == nullptr) return {};
  std::vector<Pixel32> out(static_cast<std::size_t>(width) * height);
  std::memcpy(out.data(), bgra, out.size() * 4);
  WebPFree(bgra);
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

std::vector<Pixel32> Loaded(const Surface& s) {
  std::vector<Pixel32> out;
  for (std::int32_t y = 0; y < s.Height(); ++y) {
    const auto row = s.Row(y);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

struct AnimEncoderDelete {
  void operator()(WebPAnimEncoder* e) const { WebPAnimEncoderDelete(e); }
};

// Two lossless frames of the pattern; the first is transparent but for a
// rectangle, so the encoder stores it as a smaller frame at an offset.
Bytes Animation(const std::vector<Pixel32>& first, const std::vector<Pixel32>& second) {
  WebPAnimEncoderOptions options;
  EXPECT_TRUE(WebPAnimEncoderOptionsInit(&options));
  std::unique_ptr<WebPAnimEncoder, AnimEncoderDelete> encoder(
      WebPAnimEncoderNew(kWidth, kHeight, &options));
  WebPConfig config;
  EXPECT_TRUE(WebPConfigInit(&config));
  config.lossless = 1;
  config.exact = 1;
  int timestamp = 0;
  for (const std::vector<Pixel32>* frame : {&first, &second}) {
    WebPPicture picture;
    EXPECT_TRUE(WebPPictureInit(&picture));
    picture.use_argb = 1;
    picture.width = kWidth;
    picture.height = kHeight;
    EXPECT_TRUE(WebPPictureImportBGRA(&picture, AsBgra(*frame), kWidth * 4));
    EXPECT_TRUE(WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config));
    WebPPictureFree(&picture);
    timestamp += 100;
  }
  EXPECT_TRUE(WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr));
  WebPData data;
  WebPDataInit(&data);
  EXPECT_TRUE(WebPAnimEncoderAssemble(encoder.get(), &data));
  Bytes out(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  return out;
}

class WebpTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const auto path = folder_.path() / name;
    testing::WriteWholeFile(path, bytes);
    return path.string();
  }
  testing::ScratchFolder folder_{"webp"};
};

// Each form read through LoadWithAlpha (straight alpha), Load (over black,
// alpha 0), LoadFromMemory (as Load) and the picture loader (RGBA bytes),
// against the pixels libwebp decodes, or the ones encoded where exact.
TEST_F(WebpTest, EveryFormLoadsAsLibwebpDecodesIt) {
  const std::vector<Pixel32> pattern = Pattern(kWidth, kHeight, 0);
  std::vector<Pixel32> firstFrame = Pattern(kWidth, kHeight, 5);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (x < 3 || y < 2 || x > 15 || y > 11) firstFrame[std::size_t(y) * kWidth + x] = 0;
  const struct {
    std::string name;
    Bytes file;
    std::string form;
    std::vector<Pixel32> expected;  // straight alpha
  } cases[] = {
      {"lossless.webp", Lossless(pattern, kWidth, kHeight), "lossless", pattern},
      {"lossy.webp", Lossy(pattern, kWidth, kHeight), "lossy",
       Reference(Lossy(pattern, kWidth, kHeight))},
      {"animated.webp", Animation(firstFrame, pattern), "animated", firstFrame},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.file);
    Surface alpha;
    ASSERT_EQ(alpha.LoadWithAlpha(path), 0);
    EXPECT_TRUE(alpha.HasAlpha());
    EXPECT_EQ(Loaded(alpha), c.expected);

    std::vector<Pixel32> overBlack;
    for (Pixel32 p : c.expected) overBlack.push_back(OverBlack(p));
    Surface plain, memory;
    ASSERT_EQ(plain.Load(path), 0);
    EXPECT_EQ(Loaded(plain), overBlack);
    ASSERT_EQ(memory.LoadFromMemory(std::as_bytes(std::span(c.file)), c.name), 0);
    EXPECT_EQ(Loaded(memory), overBlack);

    const auto picture = platform::Picture::Decode(c.file.data(), c.file.size());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Format(), PictureFormat::kWebp);
    ASSERT_EQ(picture->Width(), kWidth);
    ASSERT_EQ(picture->Height(), kHeight);

    const PictureInfo info = ProbePicture(path);
    EXPECT_EQ(info.kind, PictureKind::kWebp);
    EXPECT_EQ(PictureKindName(info.kind), "webp");
    EXPECT_EQ(info.form, c.form);
    EXPECT_EQ(info.width, kWidth);
    EXPECT_EQ(info.height, kHeight);
    EXPECT_TRUE(info.hasAlpha);
  }
}

// Noise, in runs of 97 pixels opaque and translucent by turns when alpha is
// asked, so that Load meets runs of opaque pixels broken anywhere.
std::vector<Pixel32> Noise(int width, int height, bool alpha) {
  std::vector<Pixel32> p(static_cast<std::size_t>(width) * height);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < p.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    const std::uint32_t a = !alpha || (i / 97) % 2 == 0 ? 255 : (state >> 24) | 1;
    p[i] = a << 24 | (((state >> 8) & 0xFFFFFF) ^ static_cast<std::uint32_t>(i % width));
  }
  return p;
}

TEST_F(WebpTest, LargeFilesLoadAsLibwebpDecodesThem) {
  constexpr int kW = 640, kH = 360;
  constexpr std::size_t kCut = 32 * 1024;
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "with alpha" : "opaque");
    std::uint8_t* out = nullptr;
    const std::vector<Pixel32> noise = Noise(kW, kH, alpha);
    const std::size_t size = WebPEncodeBGRA(AsBgra(noise), kW, kH, kW * 4, 95, &out);
    const Bytes lossy = Owned(out, size);
    ASSERT_GT(lossy.size(), 4 * kCut);
    std::vector<Pixel32> overBlack;
    for (Pixel32 p : Reference(lossy)) overBlack.push_back(OverBlack(p));
    Surface plain;
    ASSERT_EQ(plain.Load(Write("large.webp", lossy)), 0);
    EXPECT_EQ(Loaded(plain), overBlack);
    // Cut well into the rows: refused, however many rows it holds.
    Surface cut;
    const std::string path = Write("cut.webp", Bytes(lossy.begin(), lossy.end() - kCut));
    EXPECT_EQ(cut.LoadWithAlpha(path), static_cast<std::int32_t>(LoadFailure::kDamaged));
    EXPECT_NE(cut.Load(path), 0);
    EXPECT_EQ(cut.Width(), 0);
  }
}

// A VP8L header claiming 16383 x 16383 (the 14-bit fields all ones) after a
// small picture's signature byte.
Bytes ClaimingLargest(Bytes file) {
  constexpr std::size_t kSize = 21;  // the first chunk's data, past its signature byte
  const std::uint32_t bits = 0x3FFFu | 0x3FFFu << 14;
  file[kSize] = std::uint8_t(bits);
  file[kSize + 1] = std::uint8_t(bits >> 8);
  file[kSize + 2] = std::uint8_t(bits >> 16);
  file[kSize + 3] = std::uint8_t((file[kSize + 3] & 0xF0) | (bits >> 24));
  return file;
}

TEST_F(WebpTest, BadFilesFailByCauseAndLeaveTheSurfaceEmpty) {
  const Bytes lossless = Lossless(Pattern(kWidth, kHeight, 1), kWidth, kHeight);
  const Bytes lossy = Lossy(Pattern(kWidth, kHeight, 1), kWidth, kHeight);
  Bytes damagedLossless = lossless;
  damagedLossless[20] ^= 0xFF;  // the lossless signature byte
  // The alpha makes it an extended file: its "VP8 " chunk follows the others.
  Bytes damagedLossy = lossy;
  const std::string_view text(reinterpret_cast<const char*>(lossy.data()), lossy.size());
  const std::size_t vp8 = text.find("VP8 ");
  ASSERT_NE(vp8, std::string_view::npos);
  damagedLossy[vp8 + 8 + 3] ^= 0xFF;  // the start code after the frame tag
  Bytes riffOfAnotherForm = lossless;
  riffOfAnotherForm[8] = 'W', riffOfAnotherForm[9] = 'A', riffOfAnotherForm[10] = 'V';
  Bytes riffThenBare(lossless.begin(), lossless.begin() + 12);  // no chunk header
  riffThenBare.insert(riffThenBare.end(), lossless.begin() + 20, lossless.end());
  const struct {
    std::string name;
    Bytes file;
    LoadFailure failure;
  } cases[] = {
      {"lossless cut short", Bytes(lossless.begin(), lossless.begin() + lossless.size() / 2),
       LoadFailure::kDamaged},
      {"lossy cut short", Bytes(lossy.begin(), lossy.end() - 20), LoadFailure::kDamaged},
      {"header only", Bytes(lossless.begin(), lossless.begin() + 25), LoadFailure::kDamaged},
      {"lossless damaged", damagedLossless, LoadFailure::kDamaged},
      {"lossy damaged", damagedLossy, LoadFailure::kDamaged},
      {"too large", ClaimingLargest(lossless), LoadFailure::kTooLarge},
      {"another RIFF form", riffOfAnotherForm, LoadFailure::kNotAPicture},
      {"bare bitstream", Bytes(lossless.begin() + 12, lossless.end()), LoadFailure::kNotAPicture},
      {"RIFF header, then a bare bitstream", riffThenBare, LoadFailure::kDamaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("bad.webp", c.file);
    Surface alpha, plain;
    EXPECT_EQ(alpha.LoadWithAlpha(path), static_cast<std::int32_t>(c.failure));
    EXPECT_NE(plain.Load(path), 0);
    EXPECT_EQ(alpha.Width(), 0);
    EXPECT_EQ(plain.Width(), 0);
    EXPECT_EQ(ProbePicture(path).failure, c.failure);
  }
}

TEST_F(WebpTest, ADeclaredSizeOverTheLimitIsRefusedBeforeAllocating) {
  const Bytes file = ClaimingLargest(Lossless(Pattern(kWidth, kHeight, 2), kWidth, kHeight));
  ASSERT_FALSE(PictureSizeAllowed(16383, 16383));
  Surface plain, alpha;
  {
    platform::testing::MemoryBudget budget(std::size_t{1} << 30);
    EXPECT_NE(plain.LoadFromMemory(std::as_bytes(std::span(file)), "big.webp"), 0);
    EXPECT_EQ(alpha.LoadWithAlpha(Write("big.webp", file)),
              static_cast<std::int32_t>(LoadFailure::kTooLarge));
    EXPECT_EQ(platform::Picture::Decode(file.data(), file.size()), nullptr);
    EXPECT_LT(platform::testing::MemoryBudget::LargestRequest(), std::size_t{1} << 20);
  }
}

TEST_F(WebpTest, SaveWebpWritesWhatReadsBack) {
  Surface source;
  ASSERT_EQ(source.Create(kWidth, kHeight), 0);
  std::vector<Pixel32> pattern = Pattern(kWidth, kHeight, 3);
  pattern[0] = 0x00123456u;  // transparent with a colour: exact keeps it
  for (int y = 0; y < kHeight; ++y)
    std::copy_n(pattern.begin() + y * kWidth, kWidth, source.Row(y).begin());

  const std::string lossless = (folder_.path() / "lossless.webp").string();
  ASSERT_EQ(source.SaveWebp(lossless, WebpOptions{true, 100}), 0);
  Surface back;
  ASSERT_EQ(back.LoadWithAlpha(lossless), 0);
  EXPECT_EQ(Loaded(back), pattern);

  const std::string lossy = (folder_.path() / "lossy.webp").string();
  ASSERT_EQ(source.SaveWebp(lossy, WebpOptions{false, 90}), 0);
  const Bytes written = testing::ReadWholeFile(lossy);
  EXPECT_EQ(ProbePicture(lossy).form, "lossy");
  ASSERT_EQ(back.LoadWithAlpha(lossy), 0);
  EXPECT_EQ(Loaded(back), Reference(written));

  Surface empty;
  const std::string none = (folder_.path() / "none.webp").string();
  EXPECT_EQ(empty.SaveWebp(none, {}), static_cast<std::int32_t>(SaveResult::kEmptySurface));
  EXPECT_EQ(source.SaveWebp(none, WebpOptions{false, 101}),
            static_cast<std::int32_t>(SaveResult::kBadQuality));
  EXPECT_FALSE(std::filesystem::exists(none));
}

}  // namespace
}  // namespace dusk
