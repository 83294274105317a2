/*
 * Tests decoding and drawing through the public Picture class. Small files are encoded in memory,
 * decoded, and compared with known pixels or with a reference decoder; damaged files and sizes
 * over the limit must give null. The RenderTest fixture draws hand-made pictures into a 3 x 2
 * bitmap and reads the colours back. The last test uses sample photographs and is skipped where
 * their folder is absent.
 */
#include "dusk/image/codecs/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dusk/base/alloc.h"
#include "dusk/base/muldiv.h"
#include "tests/support/picture_test_encoders.h"

namespace dusk::platform {
namespace {

using testing::Bytes;

// A file that cannot be opened gives no bytes, which Decode refuses, so the caller's ASSERT_NE
// reports it.
Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes PixelsOf(const Picture& p) {
  return Bytes(p.Rgba(), p.Rgba() + static_cast<std::size_t>(p.Width()) * p.Height() * 4);
}

// An empty vector may pass a null pointer with size 0.
std::unique_ptr<Picture> Decode(const Bytes& b) { return Picture::Decode(b.data(), b.size()); }

// The colour under alpha 0 (0, 0, 255) must survive as well, so nothing may be premultiplied or
// cleared on the way.
TEST(PictureTest, PngKeepsEveryChannelAndAlpha) {
  const Bytes rgba = {255, 0, 0, 255, 0,   255, 0,   128, 0, 0, 255, 0,
                      1,   2, 3, 4,   250, 251, 252, 253, 9, 8, 7,   255};
  std::unique_ptr<Picture> p = Decode(testing::EncodePng(rgba, 3, 2));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Width(), 3);
  EXPECT_EQ(p->Height(), 2);
  EXPECT_EQ(PixelsOf(*p), rgba);
}

TEST(PictureTest, JpegGivesWhatTurboJpegDecodes) {
  Bytes rgb;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 24; ++x) {
      rgb.push_back(static_cast<std::uint8_t>(x * 10));
      rgb.push_back(static_cast<std::uint8_t>(y * 15));
      rgb.push_back(static_cast<std::uint8_t>((x + y) * 5));
    }
  }
  const Bytes jpeg = testing::EncodeJpeg(rgb, 24, 16, 90);
  std::unique_ptr<Picture> p = Decode(jpeg);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Width(), 24);
  EXPECT_EQ(p->Height(), 16);
  // JPEG is lossy, so the result is held to the reference decoder's output and not to the source
  // pixels.
  EXPECT_EQ(PixelsOf(*p), testing::DecodeJpegRgba(jpeg, 24, 16));
}

TEST(PictureTest, GifFirstFrameOnItsScreenWithTransparency) {
  const Bytes colors = {10, 20, 30, 200, 100, 50, 0, 0, 255, 255, 255, 255};
  testing::GifFrame frame;
  frame.left = 1;
  frame.top = 1;
  frame.width = 2;
  frame.height = 2;
  frame.transparent = 2;
  // Row by row: index 0 lands at (1, 1), 1 at (2, 1), 2 at (1, 2) and 3 at (2, 2).
  frame.indices = {0, 1, 2, 3};
  std::unique_ptr<Picture> p = Decode(testing::EncodeGif(4, 3, colors, frame));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Width(), 4);
  ASSERT_EQ(p->Height(), 3);
  // The pixel with the transparent index must also be four zero bytes, although its palette entry
  // is blue, because whole pixels are compared.
  Bytes expected(4 * 3 * 4, 0);  // uncovered pixels are fully transparent
  auto set = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* px = &expected[(y * 4 + x) * 4];
    px[0] = r, px[1] = g, px[2] = b, px[3] = 255;
  };
  set(1, 1, 10, 20, 30);
  set(2, 1, 200, 100, 50);
  set(2, 2, 255, 255, 255);  // (1, 2) holds the transparent index
  EXPECT_EQ(PixelsOf(*p), expected);
}

TEST(PictureTest, InterlacedGifRowsLandInPlace) {
  Bytes colors;
  for (int i = 0; i < 16; ++i) colors.insert(colors.end(), {std::uint8_t(i * 16), 0, 0});
  testing::GifFrame frame;
  frame.width = 1;
  // Interlaced rows are stored as 0, 8, then 4, then 2, 6, 10, then the odd ones, so eleven rows
  // use all four passes.
  frame.height = 11;
  frame.interlaced = true;
  for (int y = 0; y < 11; ++y) frame.indices.push_back(static_cast<std::uint8_t>(y));
  std::unique_ptr<Picture> p = Decode(testing::EncodeGif(1, 11, colors, frame));
  ASSERT_NE(p, nullptr);
  // Red tells the row: row 10 must read 160.
  for (int y = 0; y < 11; ++y) EXPECT_EQ(p->Rgba()[y * 4], y * 16) << y;
}

TEST(PictureTest, DamagedTruncatedAndForeignBytesAreRefused) {
  const Bytes rgba(8 * 8 * 4, 77);
  const Bytes png = testing::EncodePng(rgba, 8, 8);
  const Bytes jpeg = testing::EncodeJpeg(Bytes(32 * 32 * 3, 99), 32, 32, 80);
  testing::GifFrame frame;
  frame.width = frame.height = 8;
  frame.indices.assign(64, 1);
  const Bytes gif = testing::EncodeGif(8, 8, {0, 0, 0, 255, 255, 255}, frame);
  // The whole files must decode first, or the refusals below would prove nothing about the cuts.
  ASSERT_NE(Decode(png), nullptr);
  ASSERT_NE(Decode(jpeg), nullptr);
  ASSERT_NE(Decode(gif), nullptr);
  for (const Bytes* file : {&png, &jpeg, &gif}) {
    // Half a file loses picture data, 20 bytes end within or near the headers, and 3 bytes do not
    // even hold a full signature.
    for (std::size_t keep : {file->size() / 2, std::size_t{20}, std::size_t{3}}) {
      EXPECT_EQ(Decode(Bytes(file->begin(), file->begin() + keep)), nullptr) << keep;
    }
  }
  Bytes badCrc = png;
  // The signature takes 8 bytes, the chunk's length and type 8 and its data 13, so bytes 29 to 32
  // are the checksum, and changing one makes it disagree with the data.
  badCrc[30] ^= 0xFF;  // inside the header chunk
  EXPECT_EQ(Decode(badCrc), nullptr);
  EXPECT_EQ(Decode(Bytes{'B', 'M', 0, 0}), nullptr);
  EXPECT_EQ(Decode(Bytes{}), nullptr);
  EXPECT_EQ(Picture::Decode(nullptr, 10), nullptr);
}

// Each format is held to the picture limit: a 4 x 4 picture decodes at a
// limit of 16 pixels and is refused at 15.
TEST(PictureTest, EveryFormatIsHeldToThePictureLimit) {
  testing::GifFrame frame;
  frame.width = frame.height = 4;
  frame.indices.assign(16, 1);
  const Bytes files[] = {testing::EncodePng(Bytes(64, 200), 4, 4),
                         testing::EncodeJpeg(Bytes(48, 100), 4, 4, 90),
                         testing::EncodeGif(4, 4, {0, 0, 0, 255, 255, 255}, frame)};
  // The limit is shared state that outlives this test. The loop uses EXPECT and not ASSERT, so a
  // failure cannot return before the limit is restored.
  const std::uint64_t saved = PictureLimit();
  for (const Bytes& file : files) {
    SetPictureLimit(16);
    EXPECT_NE(Decode(file), nullptr);
    SetPictureLimit(15);
    EXPECT_EQ(Decode(file), nullptr);
  }
  SetPictureLimit(saved);
}

TEST(PictureTest, HimetricSizeConvertsBackToPixels) {
  for (std::int32_t w : {1, 2, 3, 95, 96, 97, 127, 640, 1000, 4095, 65535}) {
    // No pixels are needed, as only the size is read.
    Picture p(nullptr, w, 1);
    // A width of 1 gives 26 units (26.46 rounded), and 26 x 96 / 2540 = 0.98 rounds back to 1.
    EXPECT_EQ(MulDiv(p.HimetricWidth(), kDotsPerInch, 2540), w) << w;
  }
  Picture inch(nullptr, 96, 48);
  EXPECT_EQ(inch.HimetricWidth(), 2540);
  EXPECT_EQ(inch.HimetricHeight(), 1270);
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UniqueScreenDc screen(GetScreenDc());
    BitmapInfoHeader h;
    h.width = 3;
    // A negative height makes the rows run from the top down.
    h.height = -2;
    h.bitCount = 24;
    void* bits = nullptr;
    bitmap_.reset(CreateDibSection(screen.get(), h, kDibRgbColors, &bits));
    dc_.reset(CreateCompatibleDc(nullptr));
    // Render draws into whatever bitmap is selected here.
    SelectObject(dc_.get(), bitmap_.get());
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) SetPixel(dc_.get(), x, y, 0x00643200);  // r 0, g 50, b 100
    }
  }
  // The context goes first, so the bitmap is no longer selected when it is freed.
  void TearDown() override { dc_.reset(); }

  // rgba must hold w * h * 4 bytes, since Render relies on the sizes it is given.
  static Picture Make(const Bytes& rgba, std::int32_t w, std::int32_t h) {
    auto pixels = TryAllocArray<std::uint8_t>(rgba.size());
    std::copy(rgba.begin(), rgba.end(), pixels.get());
    return Picture(std::move(pixels), w, h);
  }

  // Declared before dc_ so that it is also destroyed after it.
  UniqueBitmap bitmap_;
  UniqueDc dc_;
};

TEST_F(RenderTest, OpaqueReplacesTransparentKeepsPartialBlends) {
  Picture p = Make({200, 100, 50,  255, 200, 100, 50, 0,   200, 100, 50, 128,  //
                    255, 255, 255, 1,   0,   0,   0,  254, 10,  20,  30, 255},
                   3, 2);
  ASSERT_TRUE(p.Render(dc_.get(), 0, 0, 3, 2));
  auto blend = [](int s, int d, int a) { return (s * a + d * (255 - a) + 127) / 255; };
  // Red sits in the lowest byte, the order GetPixel returns.
  auto color = [](int r, int g, int b) { return std::uint32_t(r | (g << 8) | (b << 16)); };
  EXPECT_EQ(GetPixel(dc_.get(), 0, 0), color(200, 100, 50));
  EXPECT_EQ(GetPixel(dc_.get(), 1, 0), color(0, 50, 100));
  EXPECT_EQ(GetPixel(dc_.get(), 2, 0),
            color(blend(200, 0, 128), blend(100, 50, 128), blend(50, 100, 128)));
  // Fixed numbers, so that a mistake shared by Render and the lambda still shows: green is (100 x
  // 128 + 50 x 127 + 127) / 255 = 75.
  EXPECT_EQ(GetPixel(dc_.get(), 2, 0), color(100, 75, 75));
  // Even alpha 1 counts: 382 / 255 lifts red from 0 to 1.
  EXPECT_EQ(GetPixel(dc_.get(), 0, 1), color(1, 51, 101));
  EXPECT_EQ(GetPixel(dc_.get(), 1, 1), color(0, 0, 0));
  EXPECT_EQ(GetPixel(dc_.get(), 2, 1), color(10, 20, 30));
}

TEST_F(RenderTest, PlacedScaledAndClipped) {
  Picture p = Make({255, 0, 0, 255, 0, 0, 255, 255}, 2, 1);
  ASSERT_TRUE(p.Render(dc_.get(), -1, 0, 4, 2));  // 2 x 2 per pixel, one column off the left
  // Bitmap column c shows source column (c + 1) * 2 / 4, so column 0 is red and columns 1 and 2
  // are blue.
  EXPECT_EQ(GetPixel(dc_.get(), 0, 0), 0x0000FFu);
  EXPECT_EQ(GetPixel(dc_.get(), 1, 1), 0xFF0000u);
  EXPECT_EQ(GetPixel(dc_.get(), 2, 0), 0xFF0000u);
  EXPECT_FALSE(p.Render(dc_.get(), 0, 0, 0, 1));
  UniqueDc empty(CreateCompatibleDc(nullptr));
  // This context has had no bitmap selected into it.
  EXPECT_FALSE(p.Render(empty.get(), 0, 0, 2, 1));
}

// The sample photographs, when the shared test data is present (its folder
// may also be given in DUSK_TESTDATA).
TEST(PictureTest, SamplePhotosDecodeAsTheirLibrariesDo) {
  const char* env = std::getenv("DUSK_TESTDATA");
  const std::filesystem::path dir =
      std::filesystem::path(env != nullptr ? env : DUSK_TESTDATA_DIR) / "photos";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no shared test data";
  for (const char* name : {"astronaut.png", "chelsea.png", "coffee.png", "palette_gray.png"}) {
    const Bytes png = ReadFile(dir / name);
    std::unique_ptr<Picture> p = Decode(png);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(PixelsOf(*p), testing::DecodePngRgba(png)) << name;
  }
  const Bytes jpeg = ReadFile(dir / "rocket.jpg");
  std::unique_ptr<Picture> rocket = Decode(jpeg);
  ASSERT_NE(rocket, nullptr);
  // The reference decoder is given the size the picture reports, so this compares pixels and does
  // not check the size on its own.
  EXPECT_EQ(PixelsOf(*rocket), testing::DecodeJpegRgba(jpeg, rocket->Width(), rocket->Height()));
  std::unique_ptr<Picture> gif = Decode(ReadFile(dir / "no_time_for_that_tiny.gif"));
  ASSERT_NE(gif, nullptr);
  // No reference decoder is used for the GIF; it only has to load.
  EXPECT_GT(gif->Width(), 0);
}

}  // namespace
}  // namespace dusk::platform
