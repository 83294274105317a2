/*
 * Builds bitmap headers byte by byte and asks PluginBlocksFit whether they fit a reported size and
 * a pixel byte count. No pixel memory exists here, since the check takes only its size, and
 * nothing is drawn. A table covers header kinds, depths and compressions, mostly at the exact byte
 * where a block stops fitting; two further tests cover cut info blocks and the largest sizes.
 */
#include "dusk/image/plugin_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace dusk {
namespace {

// The defaults describe a valid 3 x 2 picture, 24 bits and uncompressed, so a case names only what
// differs from it.
struct Dib {
  std::uint32_t headerSize = 40;
  std::int32_t width = 3;
  std::int32_t height = 2;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::size_t extra = 0;  // bytes after the header
};

// Writes the low bytes of v, lowest first: -2 in four bytes becomes FE FF FF FF. There is no
// bounds check, so b must already reach at + bytes.
void Put(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<unsigned char>(v >> 8 * i);
}

// The extra bytes stay zero, so masks and color tables have a length but no content. The bit
// fields cases pass with zero masks: what counts there is the room for them.
std::vector<unsigned char> InfoBlock(const Dib& d) {
  std::vector<unsigned char> b(d.headerSize + d.extra, 0);
  Put(b, 0, d.headerSize, 4);
  // The 12-byte core header has 16-bit sizes and no fields for compression or colors used, so
  // those members of d have no effect here.
  if (d.headerSize == 12) {
    Put(b, 4, d.width, 2);
    Put(b, 6, d.height, 2);
    Put(b, 8, 1, 2);
    Put(b, 10, d.bitCount, 2);
  } else {
    Put(b, 4, d.width, 4);
    Put(b, 8, static_cast<std::uint32_t>(d.height), 4);
    Put(b, 12, 1, 2);
    Put(b, 14, d.bitCount, 2);
    Put(b, 16, d.compression, 4);
    // This writes up to byte 35, so a header size other than 12 must be at least 36.
    Put(b, 32, d.colorsUsed, 4);
  }
  return b;
}

TEST(PluginBlocksFitTest, HeaderTableAndRowsMustFitTheReportedPicture) {
  // width and height are the plug-in's report, kept apart from the size in dib. At 1 bit the two
  // rows need 4 + 1 = 5 bytes, so 5 pass and 4 fail; a full 8-bit table needs 256 x 4 = 1024.
  struct Case {
    const char* what;
    Dib dib;
    std::size_t pixelBytes;
    bool fits;
    std::int32_t width = 3;
    std::int32_t height = 2;
  } cases[] = {
      // 24 bits, 3 wide: rows of 9 bytes padded to 12; the last needs no padding.
      {"24-bit rows", {}, 21, true},
      {"24-bit one byte short", {}, 20, false},
      {"top-down rows", {.height = -2}, 24, true},
      {"width differs from the report", {.width = 4}, 32, false},
      {"height differs from the report", {.height = 3}, 36, false},
      {"smaller picture than reported", {.width = 2, .height = 1}, 8, false},
      {"reported size not positive", {.width = 0, .height = 0}, 0, false, 0, 0},
      {"reported height negative", {.height = -2}, 24, false, 3, -2},
      {"most negative header height",
       {.height = std::numeric_limits<std::int32_t>::min()},
       24,
       false},
      {"108-byte header", {.headerSize = 108}, 24, true},
      {"124-byte header", {.headerSize = 124}, 24, true},
      {"unknown header size", {.headerSize = 64}, 24, false},
      // 1 bit, 3 wide: one byte padded to 4; two colors.
      {"1-bit with its table", {.bitCount = 1, .extra = 8}, 5, true},
      {"1-bit table short", {.bitCount = 1, .extra = 7}, 5, false},
      {"1-bit rows short", {.bitCount = 1, .extra = 8}, 4, false},
      {"2-bit", {.bitCount = 2, .extra = 16}, 5, true},
      {"8-bit full table", {.bitCount = 8, .extra = 1024}, 8, true},
      {"8-bit table one byte short", {.bitCount = 8, .extra = 1023}, 8, false},
      {"8-bit two colors used", {.bitCount = 8, .colorsUsed = 2, .extra = 8}, 8, true},
      {"two colors used, table short", {.bitCount = 8, .colorsUsed = 2, .extra = 7}, 8, false},
      {"more colors than the depth has", {.bitCount = 4, .colorsUsed = 17, .extra = 64}, 8, true},
      // Core header: 3-byte entries, 16 bits are rows of 6 padded to 8.
      {"core header 8-bit", {.headerSize = 12, .bitCount = 8, .extra = 768}, 8, true},
      // A core table may be cut short; indices past it draw black.
      {"core header table short", {.headerSize = 12, .bitCount = 8, .extra = 767}, 8, true},
      {"16-bit", {.bitCount = 16}, 16, true},
      {"32-bit", {.bitCount = 32}, 24, true},
      {"52-byte header", {.headerSize = 52, .bitCount = 32, .compression = 3}, 24, true},
      {"32-bit rows short", {.bitCount = 32}, 23, false},
      {"bit fields masks", {.bitCount = 16, .compression = 3, .extra = 12}, 16, true},
      {"bit fields masks missing", {.bitCount = 16, .compression = 3, .extra = 11}, 16, false},
      {"bit fields in a 108-byte header",
       {.headerSize = 108, .bitCount = 32, .compression = 3},
       24,
       true},
      {"bit fields at 24 bits", {.bitCount = 24, .compression = 3, .extra = 12}, 24, false},
      {"run-length 8-bit", {.bitCount = 8, .compression = 1, .extra = 1024}, 1, true},
      {"run-length 4-bit", {.bitCount = 4, .compression = 2, .extra = 64}, 1, true},
      {"run-length top-down",
       {.height = -2, .bitCount = 8, .compression = 1, .extra = 1024},
       1,
       false},
      {"run-length at the wrong depth", {.bitCount = 4, .compression = 1, .extra = 64}, 1, false},
      {"unknown compression", {.compression = 4}, 24, false},
      {"0 bits per pixel", {.bitCount = 0}, 24, false},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> info = InfoBlock(c.dib);
    // info.size() is headerSize plus extra, so extra alone sets where the masks or table end.
    EXPECT_EQ(PluginBlocksFit(info.data(), info.size(), c.pixelBytes, c.width, c.height), c.fits)
        << c.what;
  }
}

TEST(PluginBlocksFitTest, ShortOrMissingInfoBlocksAreRefused) {
  std::vector<unsigned char> info = InfoBlock({});
  // The whole header passes first, which shows that the refusals below come from the size alone.
  EXPECT_TRUE(PluginBlocksFit(info.data(), 40, 24, 3, 2));
  // Sizes 0 and 3 cannot hold the four-byte size field, 4 holds nothing else, 12 would be a whole
  // core header though the field says 40, and 39 is one byte short.
  for (std::size_t size : {0, 3, 4, 12, 39}) {
    EXPECT_FALSE(PluginBlocksFit(info.data(), size, 24, 3, 2)) << size;
  }
  EXPECT_FALSE(PluginBlocksFit(nullptr, 40, 24, 3, 2));
  std::vector<unsigned char> core = InfoBlock({.headerSize = 12});
  EXPECT_FALSE(PluginBlocksFit(core.data(), 11, 24, 3, 2));
}

TEST(PluginBlocksFitTest, TheLargestPicturesAreCountedExactly) {
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  std::vector<unsigned char> info = InfoBlock({.width = big, .height = big, .bitCount = 32});
#if SIZE_MAX > UINT32_MAX
  // Starting from a size_t keeps the product in 64 bits. It comes to 2^64 - 2^34 + 4, just below
  // the limit, and 32-bit rows have no padding, so one byte less must fail.
  const std::size_t rows = std::size_t{4} * big * big;
  EXPECT_TRUE(PluginBlocksFit(info.data(), info.size(), rows, big, big));
  EXPECT_FALSE(PluginBlocksFit(info.data(), info.size(), rows - 1, big, big));
#else
  // No block of a 32-bit address space holds it.
  EXPECT_FALSE(PluginBlocksFit(info.data(), info.size(), SIZE_MAX, big, big));
#endif
  // One row alone takes 2^33 - 4 bytes, far more than 2^30. A byte count cut to 32 bits would come
  // to 4 and wrongly pass.
  EXPECT_FALSE(PluginBlocksFit(info.data(), info.size(), std::size_t{1} << 30, big, big));
}

}  // namespace
}  // namespace dusk
