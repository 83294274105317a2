/*
 * Bitmap files are built byte by byte in memory, loaded through the decoder and compared with
 * pixels worked out by hand. Put and Bmp lay a file out; Loaded attaches its bytes to a FileImage
 * beside a fresh decoder, while testing::Decode goes from bytes to a result and pixels in one
 * call. Load or LoadBmp has to come before GetSize, Copy32, Draw and GetPalette, which answer from
 * what loading stored. The refusal tests change a field or cut bytes and expect a result of 1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "tests/support/decode_test_util.h"

namespace dusk {
namespace {

using testing::Bytes;
using testing::Decode;
using testing::Section;
using Pixels = std::vector<Pixel32>;

// Appends n bytes of v, least significant first, as BMP fields are stored. Bytes past the fourth
// are written as 0, because shifting a 32-bit value by 32 or more is undefined; so Put(b, 0, 12)
// can clear three fields at once.
void Put(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(i < 4 ? static_cast<std::uint8_t>(v >> (8 * i)) : 0);
}

// Starts as an uncompressed 0 x 0 picture of 24 bits with a 40-byte header, so a test sets only
// what it is about. The fields are not checked against each other: table and colorsUsed may
// disagree, which the layout tests rely on.
struct Bmp {
  std::uint32_t headerSize = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::vector<Pixel32> table;  // 0x00RRGGBB
  Bytes pixels;

  // The pixel offset is worked out first, since the header that holds it precedes the table and
  // pixels. TwoByTwo gives 14 + 40 + 0 = 54; a core file with three colors gives 14 + 12 + 9 = 35.
  Bytes File() const {
    const bool core = headerSize == 12;
    const std::uint32_t tableBytes = static_cast<std::uint32_t>(table.size()) * (core ? 3 : 4);
    const std::uint32_t start = 14 + headerSize + tableBytes;
    Bytes b = {'B', 'M'};
    Put(b, 0, 4);
    Put(b, 0, 4);
    Put(b, start, 4);
    Put(b, headerSize, 4);
    // The core header keeps width and height in 16 bits and has no compression or colors-used
    // field, so those two members have no effect on such a file.
    if (core) {
      Put(b, static_cast<std::uint32_t>(width), 2);
      Put(b, static_cast<std::uint32_t>(height), 2);
      Put(b, 1, 2);
      Put(b, bitCount, 2);
    } else {
      Put(b, static_cast<std::uint32_t>(width), 4);
      Put(b, static_cast<std::uint32_t>(height), 4);
      Put(b, 1, 2);
      Put(b, bitCount, 2);
      Put(b, compression, 4);
      Put(b, 0, 12);
      Put(b, colorsUsed, 4);
      Put(b, 0, 4);
      // Pads a header declared longer than 40 bytes with zeros, so the table still begins at 14 +
      // headerSize.
      b.resize(14 + headerSize, 0);
    }
    // Low byte first turns 0x00RRGGBB into the stored order blue, green, red; a four-byte entry
    // ends with the zero top byte.
    for (Pixel32 c : table) Put(b, c, core ? 3 : 4);
    b.insert(b.end(), pixels.begin(), pixels.end());
    const std::uint32_t size = static_cast<std::uint32_t>(b.size());
    // The total length is known only now, so the zero written at offset 2 is replaced.
    for (int i = 0; i < 4; ++i) b[2 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return Bytes(b.begin(), b.end());  // exactly its size, for the sanitizer
  }
};

// The bytes are moved into the member before they are attached, so the address given to the file
// belongs to this struct and not to the constructor's parameter. LoadBmp keeps pointers into the
// file's content, so the struct has to outlive every use of its decoder.
struct Loaded {
  FileImage file;
  std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
  Bytes bytes;
  explicit Loaded(Bytes b) : bytes(std::move(b)) {
    EXPECT_EQ(file.AttachMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size())), 0);
  }
};

// Rows bottom first: blue, green; then red, white.
Bmp TwoByTwo() {
  Bmp bmp;
  bmp.width = 2;
  bmp.height = 2;
  // Each row is two blue, green, red triples and two padding bytes, 8 in all, which makes the file
  // 54 + 16 = 70 bytes long.
  bmp.pixels = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, /* top */ 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
  return bmp;
}

TEST(BmpKindTest, Copy32TurnsTheBottomUpRowsUpright) {
  Loaded l(TwoByTwo().File());
  ASSERT_EQ(l.decoder->Load(&l.file), 0);
  std::int32_t w = 0, h = 0;
  ASSERT_EQ(l.decoder->GetSize(&w, &h), 0);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  // A pitch of three pixels: the third of each row is not written.
  Pixels dest(6, 0xDEADBEEF);
  ASSERT_EQ(l.decoder->Copy32(dest.data(), 12), 0);
  EXPECT_EQ(dest, (Pixels{0x00FF0000, 0x00FFFFFF, 0xDEADBEEF, 0x000000FF, 0x0000FF00, 0xDEADBEEF}));
  // Drawing gives the same picture.
  Section section(2, 2);
  ASSERT_EQ(l.decoder->Draw(section.dc()), 0);
  EXPECT_EQ(section.Read(), (Pixels{0xFF0000, 0xFFFFFF, 0x0000FF, 0x00FF00}));
}

// Widths 1 to 5 need 1, 2, 3, 0 and 1 padding bytes, so every possible amount occurs.
TEST(BmpKindTest, RowStridesOfOddWidths) {
  for (std::int32_t width = 1; width <= 5; ++width) {
    Bmp bmp;
    bmp.width = width;
    bmp.height = 2;
    const std::size_t stride = (3 * width + 3) / 4 * 4;
    Pixels expected(2 * width);
    bmp.pixels.assign(2 * stride, 0xEE);  // padding bytes are never read as pixels
    for (int row = 0; row < 2; ++row) {
      for (int x = 0; x < width; ++x) {
        std::uint8_t* p = &bmp.pixels[row * stride + 3 * x];
        p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(row), p[2] = 7;
        // Stored row 0 is the bottom one and belongs in expected row 1. Red is 7, green the stored
        // row and blue the column, so a swapped row, column or channel changes the value.
        expected[(1 - row) * width + x] = 0x070000u | (row << 8) | x;
      }
    }
    testing::Decoded d = Decode(bmp.File());
    ASSERT_EQ(d.result, 0) << width;
    EXPECT_EQ(d.pixels, expected) << width;
  }
}

TEST(BmpKindTest, TopDownAndCoreHeaderFilesLoadUpright) {
  Bmp topDown = TwoByTwo();
  // The same bytes are now read from the top row down, so blue and green move to the top.
  topDown.height = -2;
  Bmp core = TwoByTwo();
  core.headerSize = 12;
  core.pixels.resize(core.pixels.size() + 16, 0);  // the smallest file is 54 bytes
  Bmp core8;
  core8.headerSize = 12;
  core8.width = 2;
  core8.height = 2;
  core8.bitCount = 8;
  core8.table = {0x112233, 0x445566, 0x778899};
  // Indices, bottom row first, in strides of 4: {2, 1} lies below {0, 2}.
  core8.pixels = {2, 1, 0, 0, 0, 2, 0, 0};
  core8.pixels.resize(24, 0);  // the smallest file is 54 bytes
  struct Case {
    const char* name;
    Bmp bmp;
    Pixels expected;
  } cases[] = {
      {"top-down", topDown, {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
      {"core 24-bit", core, {0xFF0000, 0xFFFFFF, 0x0000FF, 0x00FF00}},
      {"core 8-bit, three colors", core8, {0x112233, 0x778899, 0x778899, 0x445566}},
  };
  for (const Case& c : cases) {
    testing::Decoded d = Decode(c.bmp.File());
    ASSERT_EQ(d.result, 0) << c.name;
    EXPECT_EQ(d.width, 2) << c.name;
    EXPECT_EQ(d.height, 2) << c.name;
    EXPECT_EQ(d.pixels, c.expected) << c.name;
  }
}

// Copy32 tests the compression before the depth, so RLE8 gives 2 although its 8 bits alone would
// give 3. After either code the destination must be untouched.
TEST(BmpKindTest, Copy32OnlyForUncompressed24Bit) {
  Bmp pal8;
  pal8.width = 1;
  pal8.height = 1;
  pal8.bitCount = 8;
  pal8.colorsUsed = 2;
  pal8.table = {0x000000, 0xABCDEF};
  pal8.pixels = {1, 0, 0, 0};
  Bmp rle8 = pal8;
  rle8.compression = 1;
  // A run of one pixel of color 1, then the end-of-bitmap code.
  rle8.pixels = {1, 1, 0, 1};
  Bmp rgb32;
  rgb32.width = 1;
  rgb32.height = 1;
  rgb32.bitCount = 32;
  rgb32.pixels = {0xEF, 0xCD, 0xAB, 0x99};
  struct Case {
    const char* name;
    Bmp bmp;
    std::int32_t copy;
  } cases[] = {{"8-bit", pal8, 3}, {"RLE8", rle8, 2}, {"32-bit", rgb32, 3}};
  for (const Case& c : cases) {
    Loaded l(c.bmp.File());
    ASSERT_EQ(l.decoder->Load(&l.file), 0) << c.name;
    Pixel32 dest = 0x12345678;
    EXPECT_EQ(l.decoder->Copy32(&dest, 4), c.copy) << c.name;
    EXPECT_EQ(dest, 0x12345678u) << c.name;
    EXPECT_EQ(Decode(c.bmp.File()).pixels, Pixels{0xABCDEF}) << c.name;  // drawn instead
  }
}

TEST(BmpKindTest, EmptyPictureAndTheSmallestFile) {
  Bmp empty;  // 0 x 0, 24 bits: exactly 54 bytes
  Bytes file = empty.File();
  ASSERT_EQ(file.size(), 54u);
  Loaded l(file);
  ASSERT_EQ(l.decoder->LoadBmp(&l.file), 0);
  std::int32_t w = -1, h = -1;
  EXPECT_EQ(l.decoder->GetSize(&w, &h), 0);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  Pixel32 dest = 7;
  // The depth is tested before the size, so an empty picture gives 0 here only because it has 24
  // bits.
  EXPECT_EQ(l.decoder->Copy32(&dest, 4), 0);
  EXPECT_EQ(dest, 7u);

  // At 53 bytes the file is below the smallest size CheckBmpFile takes.
  file.pop_back();
  Loaded shorter(file);
  EXPECT_EQ(shorter.decoder->LoadBmp(&shorter.file), 1);
  EXPECT_EQ(shorter.decoder->Load(&shorter.file), 1);

  // Empty pictures of any height are taken, except 2^31 rows (a stored
  // height of -2^31), which no signed 32-bit height reports.
  struct Case {
    std::int32_t width, height;
    std::int32_t result;
  } cases[] = {{0, 5, 0},
               {0, -5, 0},
               {0, std::numeric_limits<std::int32_t>::max(), 0},
               {0, std::numeric_limits<std::int32_t>::min() + 1, 0},
               {0, std::numeric_limits<std::int32_t>::min(), 1},
               {3, std::numeric_limits<std::int32_t>::min(), 1}};
  for (const Case& c : cases) {
    Bmp tall;
    tall.width = c.width;
    tall.height = c.height;
    Loaded t(tall.File());
    ASSERT_EQ(t.decoder->LoadBmp(&t.file), c.result) << c.width << " x " << c.height;
    if (c.result != 0) continue;
    EXPECT_EQ(t.decoder->GetSize(&w, &h), 0);
    EXPECT_EQ(w, 0);
    // The largest case, a stored height of -2^31 + 1, must be reported as 2147483647.
    EXPECT_EQ(std::int64_t{h}, c.height < 0 ? -std::int64_t{c.height} : c.height);
  }
}

TEST(BmpKindTest, LayoutsOutsideTheFileAreRefused) {
  // Only the offset field changes; the file stays 70 bytes long with its pixels at 54.
  auto offset = [](std::uint32_t value) {
    Bytes b = TwoByTwo().File();
    for (int i = 0; i < 4; ++i) b[10 + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return b;
  };
  auto with = [](auto change) {
    Bmp bmp = TwoByTwo();
    change(bmp);
    return bmp.File();
  };
  Bytes rowsCut = TwoByTwo().File();
  rowsCut.resize(rowsCut.size() - 3);  // the last row needs 6 of its 8 bytes
  Bytes lastRowUnpadded = TwoByTwo().File();
  lastRowUnpadded.resize(lastRowUnpadded.size() - 2);
  Bytes badSignature = TwoByTwo().File();
  badSignature[1] = 'A';
  struct Case {
    const char* name;
    Bytes file;
    bool loads;
  } cases[] = {
      {"last row without padding", lastRowUnpadded, true},
      {"rows cut", rowsCut, false},
      {"pixel offset at the end of the file", offset(70), false},
      {"pixel offset past the file", offset(71), false},
      {"pixel offset far past the file", offset(0xFFFFFFF0u), false},
      {"pixel offset inside the header", offset(40), false},
      {"pixel offset 0", offset(0), false},
      {"color table past the pixel offset", with([](Bmp& b) {
         // With colorsUsed 0, 8 bits mean 256 entries or 1024 bytes, but only 8 bytes lie before
         // the pixel offset. The long pixel data keeps the file big enough for the full table, so
         // its overall length is not the cause.
         b.bitCount = 8;
         b.table = {1, 2};
         b.pixels.assign(1024, 0);
       }),
       false},
      {"unknown header size", with([](Bmp& b) { b.headerSize = 64; }), false},
      {"negative width", with([](Bmp& b) { b.width = -2; }), false},
      {"JPEG inside", with([](Bmp& b) { b.compression = 4; }), false},
      {"24-bit bit fields", with([](Bmp& b) { b.compression = 3; }), false},
      {"RLE8 top-down", with([](Bmp& b) {
         b.bitCount = 8;
         b.compression = 1;
         b.height = -2;
         b.colorsUsed = 1;
         b.table = {0};
       }),
       false},
      {"surface wider than 32-bit pitches", with([](Bmp& b) {
         b.bitCount = 8;
         b.compression = 1;
         // At four bytes a pixel one row would take 0x80000000 bytes, one more than a signed
         // 32-bit pitch can hold.
         b.width = 0x20000000;
         b.height = 1;
         b.colorsUsed = 1;
         b.table = {0};
       }),
       false},
      {"surface block beyond 32 bits", with([](Bmp& b) {
         b.bitCount = 8;
         b.compression = 1;
         // 23171 x 23171 x 4 is 2147580964 bytes, just over 2^31 - 1; a side of 23170 would stay
         // below it.
         b.width = 23171;
         b.height = 23171;
         b.colorsUsed = 1;
         b.table = {0};
       }),
       false},
      {"bad signature", badSignature, false},
  };
  for (const Case& c : cases) {
    Loaded l(c.file);
    EXPECT_EQ(l.decoder->LoadBmp(&l.file), c.loads ? 0 : 1) << c.name;
    std::int32_t w = -5, h = -5;
    // After a refused load GetSize must fail too and leave its outputs alone, hence the -5 put
    // there beforehand.
    if (!c.loads) {
      EXPECT_EQ(l.decoder->GetSize(&w, &h), 1) << c.name;
      EXPECT_EQ(w, -5) << c.name;
      EXPECT_EQ(l.decoder->Load(&l.file), 1) << c.name;
    }
  }
}

TEST(BmpKindTest, PaletteFramesTheTableWithHardwareEntries) {
  Bmp pal4;
  pal4.width = 1;
  pal4.height = 1;
  pal4.bitCount = 4;
  // Entry i is (i + 1) times 1, 2 and 3 in red, green and blue; the last, 0x102030, still has no
  // carry between channels.
  for (std::uint32_t i = 0; i < 16; ++i) pal4.table.push_back(0x010203 * (i + 1));
  pal4.pixels = {0, 0, 0, 0};
  Loaded l(pal4.File());
  ASSERT_EQ(l.decoder->Load(&l.file), 0);
  PaletteEntry e[256];
  ASSERT_EQ(l.decoder->GetPalette(e), 0);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(e[i].red, i);
    EXPECT_EQ(e[i].green, 0);
    EXPECT_EQ(e[i].blue, 0);
    EXPECT_EQ(e[i].flags, 2);
    EXPECT_EQ(e[255 - i].red, 255 - i);
    EXPECT_EQ(e[255 - i].flags, 2);
  }
  for (int j = 0; j < 16; ++j) {
    const int k = j + 1;
    EXPECT_EQ(e[10 + j].red, 1 * k) << j;
    EXPECT_EQ(e[10 + j].green, 2 * k) << j;
    EXPECT_EQ(e[10 + j].blue, 3 * k) << j;
    EXPECT_EQ(e[10 + j].flags, 5) << j;
  }
  // Sixteen colors fill entries 10 to 25, so 26 to 245 must be zero up to the upper hardware
  // entries.
  for (int j = 26; j < 246; ++j) {
    EXPECT_EQ(e[j].red | e[j].green | e[j].blue | e[j].flags, 0) << j;
  }

  // 8 bits: the first 236 colors; a table of 2 leaves the rest zero.
  Bmp pal8;
  pal8.width = 1;
  pal8.height = 1;
  pal8.bitCount = 8;
  for (std::uint32_t i = 0; i < 256; ++i) pal8.table.push_back(i << 16);
  pal8.pixels = {0, 0, 0, 0};
  Loaded full(pal8.File());
  ASSERT_EQ(full.decoder->Load(&full.file), 0);
  ASSERT_EQ(full.decoder->GetPalette(e), 0);
  // Entry 245 is 10 + 235, the last table color that fits; colors 236 to 255 have no place, and
  // 246 is a hardware entry again.
  EXPECT_EQ(e[245].red, 235);
  EXPECT_EQ(e[245].flags, 5);
  EXPECT_EQ(e[246].red, 246);
  EXPECT_EQ(e[246].flags, 2);
  pal8.table = {0xFFFFFF, 0x808080};
  pal8.colorsUsed = 2;
  Loaded two(pal8.File());
  ASSERT_EQ(two.decoder->Load(&two.file), 0);
  ASSERT_EQ(two.decoder->GetPalette(e), 0);
  EXPECT_EQ(e[11].red, 0x80);
  EXPECT_EQ(e[12].red | e[12].flags, 0);

  Loaded rgb(TwoByTwo().File());
  ASSERT_EQ(rgb.decoder->Load(&rgb.file), 0);
  EXPECT_EQ(rgb.decoder->GetPalette(e), 2);
}

}  // namespace
}  // namespace dusk
