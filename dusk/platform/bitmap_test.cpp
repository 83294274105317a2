/*
 * Checks the in-memory bitmaps through their public calls, comparing what SetPixel and GetPixel
 * report with the raw bytes behind the section. Most tests follow one path: create a section
 * against the fixture's screen context, select it into a memory context, then draw or read. The
 * context has to be deleted before its bitmap, since a selected bitmap is refused by DeleteObject.
 * The remaining tests cover rejected headers, device capabilities and the results of the release
 * calls.
 */
#include "dusk/platform/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace dusk::platform {
namespace {

// Leaves size, planes and compression at their valid defaults, so a test can spoil one field at a
// time.
BitmapInfoHeader Header(std::int32_t width, std::int32_t height, std::uint16_t bitCount) {
  BitmapInfoHeader h;
  h.width = width;
  h.height = height;
  h.bitCount = bitCount;
  return h;
}

class BitmapTest : public ::testing::Test {
 protected:
  UniqueScreenDc screen_{GetScreenDc()};
};

// The widths cover each remainder of the 24-bit row padding: 1, 2, 3 and 5 pixels take 3, 6, 9 and
// 15 bytes, rounded up to 4, 8, 12 and 16.
TEST_F(BitmapTest, SectionStridesAndTopDownRows) {
  struct Case {
    std::int32_t width;
    std::uint16_t bitCount;
    std::ptrdiff_t stride;
  } cases[] = {
      {1, 24, 4}, {2, 24, 8},  {3, 24, 12},     {4, 24, 12},     {5, 24, 16},
      {1, 32, 4}, {3, 32, 12}, {640, 24, 1920}, {640, 32, 2560},
  };
  for (const Case& c : cases) {
    void* bits = nullptr;
    UniqueBitmap bitmap(
        CreateDibSection(screen_.get(), Header(c.width, -2, c.bitCount), kDibRgbColors, &bits));
    ASSERT_NE(bitmap, nullptr);
    UniqueDc dc(CreateCompatibleDc(nullptr));
    ASSERT_EQ(SelectObject(dc.get(), bitmap.get()), nullptr);
    BitmapView view = ViewSelectedBitmap(dc.get());
    EXPECT_EQ(view.rowStep, c.stride) << c.width << " x " << c.bitCount;
    EXPECT_EQ(view.bits, bits);
    // Row 1, column 0 starts one stride into the memory, bytes blue, green, red.
    ASSERT_EQ(SetPixel(dc.get(), 0, 1, 0x00332211u), 0x00332211u);
    const auto* p = static_cast<const std::uint8_t*>(bits) + c.stride;
    EXPECT_EQ(p[0], 0x33);
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x11);
    // Deletes the context while the bitmap still exists, which unlinks the two so that the
    // bitmap's own release succeeds. Declaring dc after bitmap gives the same order when an ASSERT
    // leaves early.
    dc.reset();
  }
}

TEST_F(BitmapTest, PixelsReadBackExactlyAndStartZeroed) {
  for (std::uint16_t bitCount : {24, 32}) {
    void* bits = nullptr;
    UniqueBitmap bitmap(
        CreateDibSection(screen_.get(), Header(3, -3, bitCount), kDibRgbColors, &bits));
    UniqueDc dc(CreateCompatibleDc(screen_.get()));
    SelectObject(dc.get(), bitmap.get());
    for (std::int32_t y = 0; y < 3; ++y) {
      for (std::int32_t x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(dc.get(), x, y), 0u);
    }
    const std::uint32_t colors[] = {0x00FFFFFFu, 0x000000FFu, 0x00010203u, 0x00FEDCBAu};
    for (std::uint32_t color : colors) {
      // The extra top byte must be ignored, so the pixel reads back as the plain color.
      SetPixel(dc.get(), 2, 2, color | 0xFF000000u);
      EXPECT_EQ(GetPixel(dc.get(), 2, 2), color);
    }
    // Rows are 12 bytes, so pixel (2, 2) starts at 2 * 12 + 2 * 4 = 32 and its fourth byte is 35,
    // the last of the block.
    if (bitCount == 32) {
      // The fourth byte of a 32-bit pixel is 0 after SetPixel.
      EXPECT_EQ(static_cast<const std::uint8_t*>(bits)[2 * 12 + 2 * 4 + 3], 0);
    }
    // One step beyond each of the four edges of the 3 x 3 bitmap.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 3}}) {
      EXPECT_EQ(GetPixel(dc.get(), x, y), kInvalidColor);
      EXPECT_EQ(SetPixel(dc.get(), x, y, 0), kInvalidColor);
    }
    dc.reset();
  }
}

TEST_F(BitmapTest, BottomUpSectionKeepsRowZeroLastInMemory) {
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDibSection(screen_.get(), Header(1, 2, 32), kDibRgbColors, &bits));
  ASSERT_NE(bitmap, nullptr);
  UniqueDc dc(CreateCompatibleDc(nullptr));
  SelectObject(dc.get(), bitmap.get());
  SetPixel(dc.get(), 0, 0, 0x000000FFu);  // red, top row
  // With a 4-byte stride, row 0 is the second row in memory; red is the third byte of its pixel,
  // hence offset 6.
  EXPECT_EQ(static_cast<const std::uint8_t*>(bits)[4 + 2], 0xFF);
  dc.reset();
}

// Each header breaks one rule. The two overflow cases both reach 0x80000000 bytes, just over the
// signed 32-bit limit: one in a single row, the other only after multiplying by the rows.
TEST_F(BitmapTest, SectionsThatCannotBeCreated) {
  BitmapInfoHeader coreSize = Header(2, -2, 32);
  coreSize.size = 12;
  BitmapInfoHeader rle = Header(2, -2, 32);
  rle.compression = kBiRle8;
  BitmapInfoHeader planes = Header(2, -2, 32);
  planes.planes = 2;
  const BitmapInfoHeader cases[] = {
      Header(0, -2, 32),
      Header(2, 0, 32),
      Header(-2, -2, 32),
      Header(2, -2, 8),
      Header(2, -2, 16),
      coreSize,
      rle,
      planes,
      Header(0x20000000, -1, 32),   // width x 4 overflows
      Header(0x4000, -0x8000, 32),  // the block overflows
      Header(2, INT32_MIN, 32),
  };
  for (const BitmapInfoHeader& h : cases) {
    // Starts as a non-null marker that is never dereferenced, so the check below proves that the
    // failing call cleared it.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDibSection(screen_.get(), h, kDibRgbColors, &bits), nullptr)
        << h.width << " x " << h.height << " x " << h.bitCount;
    EXPECT_EQ(bits, nullptr);
  }
  void* bits = nullptr;
  EXPECT_EQ(CreateDibSection(nullptr, Header(2, -2, 32), kDibRgbColors, &bits), nullptr);
  EXPECT_EQ(CreateDibSection(screen_.get(), Header(2, -2, 32), 1, &bits), nullptr);
}

TEST_F(BitmapTest, NinetySixDotsPerInch) {
  EXPECT_EQ(GetDeviceCaps(screen_.get(), kLogPixelsX), 96);
  EXPECT_EQ(GetDeviceCaps(screen_.get(), kLogPixelsY), 96);
  EXPECT_EQ(GetDeviceCaps(screen_.get(), 8), 0);
  EXPECT_EQ(GetDeviceCaps(nullptr, kLogPixelsX), 0);
}

// Uses raw handles because the results of the delete calls, and their order, are what is tested.
TEST_F(BitmapTest, ASelectedBitmapOutlivesItsContext) {
  void* bits = nullptr;
  Bitmap* bitmap = CreateDibSection(screen_.get(), Header(1, -1, 24), kDibRgbColors, &bits);
  DeviceContext* dc = CreateCompatibleDc(nullptr);
  DeviceContext* other = CreateCompatibleDc(nullptr);
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);  // already selected elsewhere
  // The refused selection left this context without a bitmap, so even (0, 0) has no pixel.
  EXPECT_EQ(GetPixel(other, 0, 0), kInvalidColor);
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_FALSE(SelectObject(screen_.get(), bitmap));
  EXPECT_FALSE(DeleteDc(screen_.get()));
  // Deleting the context ends the selection, which is why DeleteObject succeeds on the next line
  // after failing above.
  EXPECT_TRUE(DeleteDc(dc));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDc(other));
  EXPECT_FALSE(DeleteDc(nullptr));
  EXPECT_FALSE(DeleteObject(nullptr));
}

}  // namespace
}  // namespace dusk::platform
