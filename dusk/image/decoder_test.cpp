// The decoder as a whole: which kind takes a file, what an empty decoder
// answers, release, and the factory.
#include <gtest/gtest.h>

#include "tests/support/decode_test_util.h"
#include "tests/support/picture_test_encoders.h"

namespace dusk {
namespace {

using testing::Bytes;
using testing::Section;
using Pixels = std::vector<Pixel32>;

// The 58 bytes are a 14-byte file header, a 40-byte information header and one row of three color
// bytes padded to 4. A row stores blue, green, red, so the 0xFF at 56 (54 + 2) is the red one.
Bytes SmallBmp() {
  // 1 x 1, 24 bits, one red pixel.
  Bytes b(58, 0);
  // Fields wider than a byte are little-endian and no value here exceeds one byte, so setting the
  // lowest byte is enough; the rest stays 0.
  const std::pair<int, std::uint8_t> fields[] = {{0, 'B'}, {1, 'M'}, {2, 58}, {10, 54}, {14, 40},
                                                 {18, 1},  {22, 1},  {26, 1}, {28, 24}, {56, 0xFF}};
  for (auto [at, value] : fields) b[at] = value;
  return b;
}

// The transparent pixel has color 9, 9, 9 rather than 0, so a draw that ignored alpha would leave
// 0x090909 and show up in a comparison.
Bytes SmallPng() {
  // 2 x 1: opaque green, and a fully transparent pixel.
  return platform::testing::EncodePng({0, 255, 0, 255, 9, 9, 9, 0}, 2, 1);
}

TEST(DecoderTest, AnEmptyDecoderAnswersFailure) {
  std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
  ASSERT_NE(decoder, nullptr);
  // Odd starting values make a write visible: a failing GetSize must leave both as they were, and
  // Copy32 below must do the same with its pixel.
  std::int32_t w = 11, h = 12;
  EXPECT_EQ(decoder->GetSize(&w, &h), 1);
  EXPECT_EQ(w, 11);
  EXPECT_EQ(h, 12);
  Section section(1, 1);
  EXPECT_EQ(decoder->Draw(section.dc()), 1);
  Pixel32 pixel = 5;
  EXPECT_EQ(decoder->Copy32(&pixel, 4), 1);
  EXPECT_EQ(pixel, 5u);
  PaletteEntry entries[256];
  EXPECT_EQ(decoder->GetPalette(entries), 1);
  EXPECT_EQ(decoder->Release(), 0);

  FileImage nothing;
  EXPECT_EQ(decoder->Load(&nothing), 1);
  EXPECT_EQ(decoder->LoadBmp(&nothing), 1);
  EXPECT_EQ(decoder->LoadPicture(&nothing), 1);
  EXPECT_EQ(decoder->LoadPlugin(&nothing), 1);
  EXPECT_EQ(decoder->Load(nullptr), 1);
}

TEST(DecoderTest, EachFileGoesToItsKind) {
  const Bytes bmp = SmallBmp(), png = SmallPng();
  struct Case {
    const char* name;
    const Bytes& bytes;
    // The answers differ by kind: the 24-bit bitmap copies its pixels (0) but gives 2 for a
    // palette, while the picture gives 1 to both calls, the same as an empty decoder, although it
    // is loaded.
    std::int32_t copy;
    std::int32_t palette;
  } cases[] = {{"bitmap", bmp, 0, 2}, {"picture", png, 1, 1}};
  for (const Case& c : cases) {
    FileImage file;
    EXPECT_EQ(file.AttachMemory(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())), 0);
    std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
    ASSERT_EQ(decoder->Load(&file), 0) << c.name;
    Pixels pixels(2, 0xAAAAAAAA);
    EXPECT_EQ(decoder->Copy32(pixels.data(), 8), c.copy) << c.name;
    PaletteEntry entries[256];
    EXPECT_EQ(decoder->GetPalette(entries), c.palette) << c.name;
  }
  FileImage file;
  EXPECT_EQ(file.AttachMemory(png.data(), static_cast<std::uint32_t>(png.size())), 0);
  // One decoder tries both ways: LoadBmp must refuse the PNG, and the refusal must leave the
  // decoder able to take the same file through LoadPicture.
  ImageDecoder decoder;
  EXPECT_EQ(decoder.LoadBmp(&file), 1);
  EXPECT_EQ(decoder.LoadPicture(&file), 0);
}

TEST(DecoderTest, PictureKindMeasuresAndDrawsKeepingTransparentPixels) {
  const Bytes png = SmallPng();
  FileImage file;
  EXPECT_EQ(file.AttachMemory(png.data(), static_cast<std::uint32_t>(png.size())), 0);
  std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
  ASSERT_EQ(decoder->Load(&file), 0);
  std::int32_t w = 0, h = 0;
  ASSERT_EQ(decoder->GetSize(&w, &h), 0);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  // The section starts filled with 0x123456. The second pixel must still have that color after the
  // draw, since its alpha is 0; the first is opaque and turns 0x00FF00.
  Section section(2, 1, 32, 0x123456);
  ASSERT_EQ(decoder->Draw(section.dc()), 0);
  EXPECT_EQ(section.Read(), (Pixels{0x00FF00, 0x123456}));
  platform::UniqueDc empty(platform::CreateCompatibleDc(nullptr));
  EXPECT_EQ(decoder->Draw(empty.get()), 1);
}

TEST(DecoderTest, ReleaseEmptiesEveryKind) {
  for (const Bytes& bytes : {SmallBmp(), SmallPng()}) {
    FileImage file;
    EXPECT_EQ(file.AttachMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size())), 0);
    std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
    ASSERT_EQ(decoder->Load(&file), 0);
    EXPECT_EQ(decoder->Release(), 0);
    std::int32_t w = -1, h = -1;
    EXPECT_EQ(decoder->GetSize(&w, &h), 1);
    Section section(1, 1);
    EXPECT_EQ(decoder->Draw(section.dc()), 1);
  }
}

TEST(DecoderTest, TruncatedOrCorruptPicturesFailToLoad) {
  Bytes noise(16 * 16 * 4);
  // Uneven bytes compress badly, which helps keep the PNG longer than the 100 bytes one case
  // copies from its start. The shift comes before the cast: i = 1 gives 7919 >> 3 = 989, stored as
  // 221.
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
  const Bytes png = platform::testing::EncodePng(noise, 16, 16);
  const Bytes jpeg = platform::testing::EncodeJpeg(Bytes(16 * 16 * 3, 128), 16, 16, 90);
  Bytes corruptPng = png;
  // A PNG ends with a 12-byte IEND chunk, preceded by the 4-byte checksum of the chunk before it,
  // so 40 bytes from the end lies ahead of both. XOR with a nonzero value is sure to change the
  // byte.
  corruptPng[corruptPng.size() - 40] ^= 0x55;  // inside the image data
  const std::pair<const char*, Bytes> cases[] = {
      {"PNG cut inside its data", Bytes(png.begin(), png.begin() + 100)},
      {"JPEG cut in half",
       Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2))},
      {"PNG data changed", corruptPng},
      {"GIF signature only", Bytes{'G', 'I', 'F', '8', '9', 'a'}},
      {"zeros", Bytes(100, 0)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    FileImage file;
    // Attaching succeeds whatever the bytes are; Load is where the content is judged, and a failed
    // Load must leave no size behind.
    EXPECT_EQ(file.AttachMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size())), 0);
    std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
    EXPECT_EQ(decoder->Load(&file), 1);
    std::int32_t w = -1, h = -1;
    EXPECT_EQ(decoder->GetSize(&w, &h), 1);
  }
}

TEST(DecoderTest, SamplePhotosDrawTheirDecodedPixels) {
  const auto dir = testing::SourceData() / "photos";
  const Bytes jpeg = testing::ReadBytes(dir / "rocket.jpg");
  const testing::Decoded rocket = testing::Decode(jpeg);
  ASSERT_EQ(rocket.result, 0);
  const Bytes rgba = platform::testing::DecodeJpegRgba(jpeg, rocket.width, rocket.height);
  ASSERT_EQ(rgba.size(), rocket.pixels.size() * 4);
  for (std::size_t i = 0; i < rocket.pixels.size(); ++i) {
    const Pixel32 expected =
        (Pixel32{rgba[4 * i]} << 16) | (Pixel32{rgba[4 * i + 1]} << 8) | rgba[4 * i + 2];
    ASSERT_EQ(rocket.pixels[i], expected) << i;
  }
  const Bytes png = testing::ReadBytes(dir / "palette_gray.png");
  const testing::Decoded gray = testing::Decode(png);
  ASSERT_EQ(gray.result, 0);
  const Bytes grayRgba = platform::testing::DecodePngRgba(png);
  for (std::size_t i = 0; i < gray.pixels.size(); ++i) {
    // Drawn over black: alpha a gives (s x a + 127) / 255.
    const std::uint32_t a = grayRgba[4 * i + 3];
    // Adding 127 rounds to the nearest value: s = 101 with a = 128 gives (12928 + 127) / 255 = 51,
    // where plain division would cut 50.7 to 50.
    auto over = [&](int c) { return (std::uint32_t{grayRgba[4 * i + c]} * a + 127) / 255; };
    ASSERT_EQ(gray.pixels[i], (over(0) << 16) | (over(1) << 8) | over(2)) << i;
  }
  const testing::Decoded gif =
      testing::Decode(testing::ReadBytes(dir / "no_time_for_that_tiny.gif"));
  EXPECT_EQ(gif.result, 0);
  EXPECT_GT(gif.width, 0);
}

TEST(DecoderTest, TheFactoryHandsOutFreshDecoders) {
  ImageDecoderFactory* factory = GetDecoderFactoryHolder().GetFactory();
  ASSERT_NE(factory, nullptr);
  std::unique_ptr<ImageDecoder> a = factory->CreateDecoder(), b = factory->CreateDecoder();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a.get(), b.get());
  // A holder made on its own must supply a factory of its own, not the one the shared holder
  // gives.
  DecoderFactoryHolder own;
  EXPECT_NE(own.GetFactory(), nullptr);
  EXPECT_NE(own.GetFactory(), factory);
}

}  // namespace
}  // namespace dusk
