/*
 * Checks SetDiBitsToDevice by building headers and pixel rows byte by byte, drawing them into a
 * small Canvas and comparing the pixels read back with values worked out by hand. Info writes the
 * headers; Canvas owns the bitmap and its context, and its Draw makes the plain whole-picture
 * call, while tests that need other arguments call the function directly. Many canvases start
 * filled with kKeep, so a pixel that still has it was not touched. Expected pixels run from the
 * top row, but stored rows of a positive height run from the bottom.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dusk/image/dib_render.h"
#include "dusk/platform/bitmap.h"

namespace dusk::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Pixels = std::vector<std::uint32_t>;  // 0x00RRGGBB, top row first

void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// An information header of headerSize bytes (40 or larger), its masks at 40
// when the header holds them, clrUsed colors used, followed by tail (masks or palette entries,
// each a little-endian 32-bit 0x00RRGGBB, which is blue, green, red, 0).
Bytes Info(std::int32_t w, std::int32_t h, std::uint16_t bpp, std::uint32_t compression = kBiRgb,
           const std::vector<std::uint32_t>& tail = {}, std::uint32_t headerSize = 40,
           const std::vector<std::uint32_t>& headerMasks = {}, std::uint32_t clrUsed = 0) {
  Bytes b;
  Put32(b, headerSize);
  Put32(b, static_cast<std::uint32_t>(w));
  Put32(b, static_cast<std::uint32_t>(h));
  Put16(b, 1);
  Put16(b, bpp);
  Put32(b, compression);
  for (int i = 0; i < 3; ++i) Put32(b, 0);
  Put32(b, clrUsed);
  Put32(b, 0);
  for (std::uint32_t m : headerMasks) Put32(b, m);
  // Pads a larger header with zeros before the tail. With 108 bytes and three masks, b holds 52
  // bytes here and grows by 56, so the tail starts at 108. A 40-byte header has no room for
  // headerMasks; its masks go into tail.
  b.resize(headerSize, 0);
  for (std::uint32_t v : tail) Put32(b, v);
  return b;
}

// A 32-bit top-down section in a memory context.
class Canvas {
 public:
  // The section must be selected into dc_ before the fill, as SetPixel paints through the context.
  // A negated height stores the rows top-down, yet y counts from the top row either way.
  Canvas(std::int32_t w, std::int32_t h, std::uint32_t fill = 0, std::uint16_t bitCount = 32,
         bool topDown = true)
      : w_(w), h_(h) {
    UniqueScreenDc screen(GetScreenDc());
    BitmapInfoHeader header;
    header.width = w;
    header.height = topDown ? -h : h;
    header.bitCount = bitCount;
    void* bits = nullptr;
    bitmap_.reset(CreateDibSection(screen.get(), header, kDibRgbColors, &bits));
    dc_.reset(CreateCompatibleDc(nullptr));
    SelectObject(dc_.get(), bitmap_.get());
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) SetPixel(dc_.get(), x, y, Swap(fill));
    }
  }
  // The context goes first because a bitmap should not be deleted while still selected into one;
  // the explicit reset keeps that order even if the members are rearranged.
  ~Canvas() { dc_.reset(); }

  DeviceContext* dc() const { return dc_.get(); }

  std::int32_t Draw(const Bytes& info, const Bytes& bits) const {
    return SetDiBitsToDevice(dc(), 0, 0, w_, h_, 0, 0, 0, h_, bits.data(), bits.size(), info.data(),
                             info.size(), kDibRgbColors);
  }

  Pixels Read() const {
    Pixels out;
    for (std::int32_t y = 0; y < h_; ++y) {
      for (std::int32_t x = 0; x < w_; ++x) out.push_back(Swap(GetPixel(dc(), x, y)));
    }
    return out;
  }

 private:
  // SetPixel and GetPixel use colors with red in the low byte, the tests have red in the high one:
  // 0x102030 becomes 0x302010. Swapping twice restores the value, so one function serves both
  // ways.
  static std::uint32_t Swap(std::uint32_t c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  std::int32_t w_, h_;
  UniqueBitmap bitmap_;
  UniqueDc dc_;
};

constexpr std::uint32_t kA = 0x102030, kB = 0xFFEEDD, kC = 0x0000FF, kD = 0x808000;
constexpr std::uint32_t kKeep = 0x123456;

// In the first case the top row 0xA1, 0x80 reads from the highest bit as 1 0 1 0 0 0 0 1 1, where
// 1 is kB; its 9 bits take 2 bytes, padded to 4. Index 15 in the second case must paint 0, not
// leave kKeep.
TEST(DibRenderTest, IndexedDepthsUseTheColorTable) {
  struct Case {
    const char* name;
    std::uint16_t bpp;
    std::int32_t w;
    std::vector<std::uint32_t> palette;
    Bytes stored;  // bottom row first, rows padded to 4 bytes
    Pixels expected;
  } cases[] = {
      {"1 bit, 9 wide",
       1,
       9,
       {kA, kB},
       {0x5E, 0x00, 0, 0, /* top */ 0xA1, 0x80, 0, 0},
       {kB, kA, kB, kA, kA, kA, kA, kB, kB,  //
        kA, kB, kA, kB, kB, kB, kB, kA, kA}},
      {"4 bits, index past the table",
       4,
       3,
       {kA, kB, kC, kD},
       {0xF0, 0x10, 0, 0, 0x12, 0x30, 0, 0},
       {kB, kC, kD, 0, kA, kB}},
      {"8 bits", 8, 3, {kA, kB, kC}, {2, 1, 255, 0, 0, 1, 2, 0}, {kA, kB, kC, kC, kB, 0}},
  };
  for (const Case& c : cases) {
    Canvas canvas(c.w, 2, kKeep);
    // The color count is passed because 0 would declare a full table, 256 entries at 8 bits, and
    // these short tables would then be refused.
    EXPECT_EQ(canvas.Draw(Info(c.w, 2, c.bpp, kBiRgb, c.palette, 40, {},
                               static_cast<std::uint32_t>(c.palette.size())),
                          c.stored),
              2)
        << c.name;
    EXPECT_EQ(canvas.Read(), c.expected) << c.name;
  }
}

TEST(DibRenderTest, DirectColorFormatsWidenByBitReplication) {
  struct Case {
    const char* name;
    Bytes info;
    Bytes row;
    Pixels expected;
  };
  Bytes row555, row565, row32, row1010, row24;
  // Red 27 is 11011, repeated to 1101111011 and cut to its top 8 bits, 0xDE. 0x8000 sets only the
  // bit outside the masks and draws black; green 1 widens to 8.
  for (std::uint32_t v : {0x7FFFu, 27u << 10, 0x8000u, 1u << 5}) Put16(row555, v);
  // Green has 6 bits here: 33 is 100001, repeated and cut to 10000110, which is 0x86.
  for (std::uint32_t v : {0xFFFFu, 33u << 5, 31u << 11, 1u}) Put16(row565, v);
  for (std::uint32_t v : {0xAB123456u, 0xFF000000u, 0x00FFFFFFu, 0x00000001u}) Put32(row32, v);
  // The low 2 bits of each 10-bit channel are dropped: 0x3FF gives 0xFF, 0x200 gives 0x80 and 1
  // gives 0. Bits 30 and 31 lie outside the masks.
  for (std::uint32_t v : {(0x3FFu << 20) | (0x200u << 10) | 1u, 0x3u << 30, 0u, 0x3FFu})
    Put32(row1010, v);
  row24 = {0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x01, 0x02, 0x03};
  const std::vector<std::uint32_t> m565 = {0xF800, 0x07E0, 0x001F};
  const std::vector<std::uint32_t> m1010 = {0x3FF00000, 0x000FFC00, 0x000003FF};
  const Case cases[] = {
      {"16-bit 5-5-5", Info(4, 1, 16), row555, {0xFFFFFF, 0xDE0000, 0x000000, 0x000800}},
      {"16-bit 5-6-5 masks after the header",
       Info(4, 1, 16, kBiBitfields, m565),
       row565,
       {0xFFFFFF, 0x008600, 0xFF0000, 0x000008}},
      {"16-bit 5-6-5 masks in a 108-byte header",
       Info(4, 1, 16, kBiBitfields, {}, 108, m565),
       row565,
       {0xFFFFFF, 0x008600, 0xFF0000, 0x000008}},
      {"32-bit, fourth byte ignored",
       Info(4, 1, 32),
       row32,
       {0x123456, 0x000000, 0xFFFFFF, 0x000001}},
      {"32-bit, a 124-byte header's masks unused without bit fields",
       Info(4, 1, 32, kBiRgb, {}, 124, {0xFF, 0xFF00, 0xFF0000}),
       row32,
       {0x123456, 0x000000, 0xFFFFFF, 0x000001}},
      {"32-bit 10-10-10 keeps the top 8 bits",
       Info(4, 1, 32, kBiBitfields, m1010),
       row1010,
       {0xFF8000, 0x000000, 0x000000, 0x0000FF}},
      {"24-bit", Info(4, 1, 24), row24, {0x123456, 0xFFFFFF, 0xFF0000, 0x030201}},
  };
  for (const Case& c : cases) {
    Canvas canvas(4, 1, kKeep);
    EXPECT_EQ(canvas.Draw(c.info, c.row), 1) << c.name;
    EXPECT_EQ(canvas.Read(), c.expected) << c.name;
  }
}

// Formats the library's own renderer draws and GDI does not: on Windows
// such a picture draws nothing and keeps the bitmap as it was.
struct OwnRendererCase {
  const char* name;
  std::int32_t w;
  Bytes info;
  Bytes row;
  Pixels drawn;
};
// 0xE4 is 11 10 01 00, so three 2-bit pixels read 3, 2, 1 from the high end. In the 4-bit channels
// each nibble is repeated: 0x1234 gives 0x223344, its top nibble belonging to the alpha mask,
// which has no effect.
std::vector<OwnRendererCase> OwnRendererCases() {
  Bytes row4444;
  for (std::uint32_t v : {0x0A00u, 0xF0F1u, 0x000Fu, 0x1234u}) Put16(row4444, v);
  return {
      {"2 bits",
       3,
       Info(3, 1, 2, kBiRgb, {kA, kB, kC, kD}, 40, {}, 4),
       {0xE4, 0, 0, 0},
       {kD, kC, kB}},
      {"16-bit 4-4-4-4 with alpha mask",
       4,
       Info(4, 1, 16, kBiAlphaBitfields, {0x0F00, 0x00F0, 0x000F, 0xF000}),
       row4444,
       {0xAA0000, 0x00FF11, 0x0000FF, 0x223344}},
  };
}

#ifdef _WIN32
TEST(DibRenderTest, Win32OnlyGdiDrawsNoTwoBitOrAlphaMaskPictures) {
  for (const OwnRendererCase& c : OwnRendererCases()) {
    Canvas canvas(c.w, 1, kKeep);
    EXPECT_EQ(canvas.Draw(c.info, c.row), 0) << c.name;
    EXPECT_EQ(canvas.Read(), Pixels(c.w, kKeep)) << c.name;
  }
}
#else
TEST(DibRenderTest, PosixOnlyTwoBitAndAlphaMaskPictures) {
  for (const OwnRendererCase& c : OwnRendererCases()) {
    Canvas canvas(c.w, 1, kKeep);
    EXPECT_EQ(canvas.Draw(c.info, c.row), 1) << c.name;
    EXPECT_EQ(canvas.Read(), c.drawn) << c.name;
  }
}
#endif

TEST(DibRenderTest, RowOrderFollowsTheHeightsSign) {
  // Each row is blue, green, red and a padding byte, so the first one stored is red and the second
  // blue. A positive height puts the first at the bottom, and reading from the top gives blue,
  // then red.
  const Bytes rows = {0x00, 0x00, 0xFF, 0, /* second row */ 0xFF, 0x00, 0x00, 0};
  for (std::uint16_t destBits : {24, 32}) {
    for (bool destTopDown : {true, false}) {
      Canvas up(1, 2, 0, destBits, destTopDown), down(1, 2, 0, destBits, destTopDown);
      EXPECT_EQ(up.Draw(Info(1, 2, 24), rows), 2);
      EXPECT_EQ(up.Read(), (Pixels{0x0000FF, 0xFF0000}));
      EXPECT_EQ(down.Draw(Info(1, -2, 24), rows), 2);
      EXPECT_EQ(down.Read(), (Pixels{0xFF0000, 0x0000FF}));
    }
  }
}

TEST(DibRenderTest, CoreHeaderWithThreeByteColorsAndAShortTable) {
  // The fields after the size are 16 bits wide: width 2, height 2, planes 1, 8 bits per pixel. The
  // 6 bytes added below hold two 3-byte colors, so (18 - 12) / 3 = 2 entries are taken and index 7
  // draws black.
  Bytes info = {12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 8, 0};
  for (std::uint32_t c : {kA, kB}) {
    info.push_back(static_cast<std::uint8_t>(c));
    info.push_back(static_cast<std::uint8_t>(c >> 8));
    info.push_back(static_cast<std::uint8_t>(c >> 16));
  }
  Canvas canvas(2, 2, kKeep);
  EXPECT_EQ(canvas.Draw(info, {1, 0, 0, 0, 0, 7, 0, 0}), 2);
  EXPECT_EQ(canvas.Read(), (Pixels{kA, 0, kB, kA}));
}

TEST(DibRenderTest, Rle8RunsLiteralsMovesAndSkippedPixels) {
  const std::vector<std::uint32_t> palette = {kA, kB, kC, kD};
  const Bytes stream = {
      6, 1,              // bottom row: a run wider than the row is cut, not wrapped
      0, 0,              // end of line
      0, 3, 2, 3, 1, 0,  // three literal indices, padded to an even count
      0, 2, 0, 1,        // move up one row
      1, 2,              // one pixel at column 3 of the top row
      0, 1,              // end of bitmap
      5, 3,              // never read
  };
  Canvas canvas(4, 3, kKeep);
  // After the literals the column is 3, and the move goes up without resetting it, so the last
  // pixel lands in column 3 of the top row. Skipped pixels keep kKeep, yet the result still counts
  // all 3 scan lines.
  EXPECT_EQ(canvas.Draw(Info(4, 3, 8, kBiRle8, palette, 40, {}, 4), stream), 3);
  EXPECT_EQ(canvas.Read(), (Pixels{kKeep, kKeep, kKeep, kC,  //
                                   kC, kD, kB, kKeep,        //
                                   kB, kB, kB, kB}));
}

TEST(DibRenderTest, Rle4NibblesAndAStreamThatEndsEarly) {
  const std::vector<std::uint32_t> palette = {kA, kB, kC, kD};
  // The high nibble comes first, so 0x30, 0x10 gives 3, 0, 1 and a spare nibble. The last five
  // literals need 3 bytes but 2 remain: the run is dropped whole, and column 4 of the top row
  // keeps kKeep rather than taking index 1.
  const Bytes stream = {
      5, 0x12,                          // 1, 2, 1, 2, 1
      0, 0,    0,    3,    0x30, 0x10,  // literals 3, 0, 1
      0, 2,    1,    0,                 // move right one column
      0, 5,    0x12, 0x33,              // five literals, but the stream ends inside them
  };
  Canvas canvas(5, 2, kKeep);
  EXPECT_EQ(canvas.Draw(Info(5, 2, 4, kBiRle4, palette, 40, {}, 4), stream), 2);
  EXPECT_EQ(canvas.Read(), (Pixels{kD, kA, kB, kKeep, kKeep,  //
                                   kB, kC, kB, kC, kB}));
}

TEST(DibRenderTest, ReadsNothingPastTheBuffers) {
  // 2 x 2 at 24 bits: a 8-byte stride, and the last row needs only 6 bytes.
  Bytes rows(14, 0xFF);
  Canvas canvas(2, 2, kKeep);
  // One byte short of 8 + 6 = 14 refuses the whole picture, not just the cut row.
  EXPECT_EQ(canvas.Draw(Info(2, 2, 24), Bytes(rows.begin(), rows.end() - 1)), 0);
  EXPECT_EQ(canvas.Read(), Pixels(4, kKeep));
  EXPECT_EQ(canvas.Draw(Info(2, 2, 24), rows), 2);
  EXPECT_EQ(canvas.Read(), Pixels(4, 0xFFFFFF));

  Bytes full = Info(1, 1, 8, kBiRgb, std::vector<std::uint32_t>(256, kA));
  const Bytes cutInfos[] = {
      Bytes(full.begin(), full.end() - 1),             // color table cut
      Bytes(full.begin(), full.begin() + 39),          // header cut
      Info(1, 1, 16, kBiBitfields, {0xF800, 0x07E0}),  // a mask missing
      Info(1, 1, 8, kBiRgb, {kA, kB}),                 // 256 colors declared
  };
  for (const Bytes& info : cutInfos) {
    Canvas c(1, 1, kKeep);
    // The pixel row is complete, so only the header bytes can cause the 0. The two-color case
    // gives no count and so declares 256 entries, while its 48 - 40 = 8 bytes hold two.
    EXPECT_EQ(c.Draw(info, {0, 0, 0, 0}), 0);
    EXPECT_EQ(c.Read(), Pixels{kKeep});
  }
  // Colors used: a table of exactly that many entries is enough.
  Bytes two = Info(1, 1, 8, kBiRgb, {kA, kB}, 40, {}, 2);
  Canvas c(1, 1, kKeep);
  EXPECT_EQ(c.Draw(two, {1, 0, 0, 0}), 1);
  EXPECT_EQ(c.Read(), Pixels{kB});
}

TEST(DibRenderTest, FormatsItDoesNotDraw) {
  Bytes planes = Info(1, 1, 24);
  planes[12] = 2;
  Bytes headerSize = Info(1, 1, 24);
  headerSize[0] = 64;
  // The color tables and masks here are complete, so each refusal comes from a field of the
  // header: an unsupported depth or compression, top-down RLE, a zero or negative dimension, the
  // plane count or the header size.
  const Bytes cases[] = {
      Info(1, 1, 24, kBiBitfields, {0xFF0000, 0xFF00, 0xFF}),
      Info(1, -1, 8, kBiRle8, std::vector<std::uint32_t>(256, 0)),
      Info(2, -1, 4, kBiRle4, std::vector<std::uint32_t>(16, 0)),
      Info(1, 1, 4, kBiRle8, std::vector<std::uint32_t>(16, 0)),
      Info(1, 1, 64),
      Info(1, 1, 0),
      Info(1, 1, 24, 4),
      Info(1, 1, 24, 5),
      Info(0, 1, 24),
      Info(-1, 1, 24),
      Info(1, 0, 24),
      planes,
      headerSize,
  };
  for (const Bytes& info : cases) {
    Canvas canvas(2, 2, kKeep);
    EXPECT_EQ(canvas.Draw(info, Bytes(64, 0)), 0);
    EXPECT_EQ(canvas.Read(), Pixels(4, kKeep));
  }
  Canvas canvas(1, 1);
  const Bytes info = Info(1, 1, 24), bits(4, 0);
  // The last argument, 1, is not kDibRgbColors, and that alone makes this otherwise drawable
  // picture fail.
  EXPECT_EQ(SetDiBitsToDevice(canvas.dc(), 0, 0, 1, 1, 0, 0, 0, 1, bits.data(), 4, info.data(),
                              info.size(), 1),
            0);
  UniqueDc empty(CreateCompatibleDc(nullptr));
  EXPECT_EQ(SetDiBitsToDevice(empty.get(), 0, 0, 1, 1, 0, 0, 0, 1, bits.data(), 4, info.data(),
                              info.size(), kDibRgbColors),
            0);
}

TEST(DibRenderTest, PlacementClipsToPictureDestinationAndScanLines) {
  // A 3 x 3 8-bit picture whose index is 3 x row + column, top row first.
  std::vector<std::uint32_t> palette;
  // Each color is its index + 1, so the picture reads 1 to 9 from its top-left corner and the
  // expected lists show where each pixel went.
  for (std::uint32_t i = 0; i < 9; ++i) palette.push_back(i + 1);
  Bytes stored;
  for (int row = 2; row >= 0; --row) {
    for (int col = 0; col < 3; ++col) stored.push_back(static_cast<std::uint8_t>(3 * row + col));
    stored.push_back(0);
  }
  const Bytes info = Info(3, 3, 8, kBiRgb, palette, 40, {}, 9);
  auto draw = [&](Canvas& c, std::int32_t xd, std::int32_t yd, std::int32_t w, std::int32_t h,
                  std::int32_t xs, std::int32_t ys, std::int32_t start, std::int32_t n) {
    // The buffer has to begin at scan line start, so that many 4-byte rows are skipped, counted
    // from the bottom row. With start = 2 only the picture's top row is left.
    const std::uint8_t* bits = stored.data() + 4 * start;
    return SetDiBitsToDevice(c.dc(), xd, yd, w, h, xs, ys, start, n, bits,
                             stored.size() - 4 * start, info.data(), info.size(), kDibRgbColors);
  };
  const std::uint32_t k = kKeep;
  struct Case {
    const char* name;
    // In the order of draw's parameters. For the shift by (-1, -2), picture pixel (1, 2), whose
    // value is 8, lands at (1 - 1, 2 - 2), the canvas corner.
    std::int32_t args[8];
    // Counts scan lines after the cut to the picture, not pixels: start 2 with 5 lines gives 1,
    // and a zero size still gives 3 though nothing is drawn.
    std::int32_t result;
    Pixels expected;
  } cases[] = {
      {"whole", {0, 0, 3, 3, 0, 0, 0, 3}, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"moved right and down", {1, 1, 3, 3, 0, 0, 0, 3}, 3, {k, k, k, k, 1, 2, k, 4, 5}},
      {"moved left and up", {-1, -2, 3, 3, 0, 0, 0, 3}, 3, {8, 9, k, k, k, k, k, k, k}},
      {"source offset", {0, 0, 2, 2, 1, 1, 0, 3}, 3, {5, 6, k, 8, 9, k, k, k, k}},
      {"middle scan line only", {0, 0, 3, 3, 0, 0, 1, 1}, 1, {k, k, k, 4, 5, 6, k, k, k}},
      {"scan lines past the picture are cut",
       {0, 0, 3, 3, 0, 0, 2, 5},
       1,
       {1, 2, 3, k, k, k, k, k, k}},
      {"no scan line", {0, 0, 3, 3, 0, 0, 3, 1}, 0, Pixels(9, k)},
      {"zero size draws nothing", {0, 0, 0, 0, 0, 0, 0, 3}, 3, Pixels(9, k)},
  };
  for (const Case& c : cases) {
    Canvas canvas(3, 3, kKeep);
    const std::int32_t* a = c.args;
    EXPECT_EQ(draw(canvas, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]), c.result) << c.name;
    EXPECT_EQ(canvas.Read(), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace dusk::platform
