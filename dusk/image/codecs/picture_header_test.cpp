/*
 * Feeds hand-built headers to the two header readers, with no encoder or pixel data involved. The
 * first test checks the size found for JPEG, PNG and GIF, and the second whether a GIF's first
 * frame has a colour table. Both mix good headers with cut or foreign ones.
 */
#include "dusk/image/codecs/picture_header.h"

#include <gtest/gtest.h>

#include <string>

namespace dusk::platform {
namespace {

// High byte first, as JPEG stores its numbers: 300 becomes 01 2C.
std::string Be16(unsigned v) { return {char(v >> 8), char(v & 0xFF)}; }

struct HeaderCase {
  const char* what;
  std::string bytes;
  bool found;
  // Left at 0 in the cases that expect no size, where they are not compared.
  std::int64_t width = 0, height = 0;
};

TEST(PictureHeaderTest, DeclaredSizesOfEachFormat) {
  // Literals that hold zero bytes need an explicit length, or the string would end at the first
  // zero.
  const std::string soi("\xFF\xD8", 2);
  // An application segment, fill bytes, then the frame header.
  const std::string jpeg = soi + std::string("\xFF\xE0", 2) + Be16(4) + "ab" +
                           std::string("\xFF\xFF\xC2", 3) + Be16(11) + "\x08" + Be16(300) +
                           Be16(20000) + std::string("\x01\x01\x11\x00", 4);
  // A JPEG frame header gives height before width, hence 20000 x 300. Cutting 8 bytes removes
  // both. The PNG width of 0xFFFFFFFF must come back positive, and the GIF's D8 59 is low byte
  // first, 0x59D8 = 23000.
  const HeaderCase cases[] = {
      {"jpeg", jpeg, true, 20000, 300},
      {"jpeg cut in its frame header", jpeg.substr(0, jpeg.size() - 8), false},
      {"jpeg whose scan comes first",
       soi + std::string("\xFF\xDA", 2) + Be16(8) + std::string(6, '\0'), false},
      {"jpeg with a table marker only", soi + std::string("\xFF\xC4", 2) + Be16(2), false},
      {"png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\xFF\xFF\xFF\xFF\0\0\x4E\x20", 24), true,
       0xFFFFFFFF, 20000},
      {"png without its header chunk",
       std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIDAT", 16) + std::string(8, '\0'), false},
      {"png cut short", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0", 18), false},
      {"gif", std::string("GIF87a\xD8\x59\x01\x00", 10), true, 23000, 1},
      {"gif cut short", std::string("GIF89a\x01", 7), false},
      {"bitmap", std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0", 14), false},
      {"nothing", std::string(), false},
  };
  for (const HeaderCase& c : cases) {
    std::int64_t w = -1, h = -1;
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    ASSERT_EQ(PictureHeaderSize(data, c.bytes.size(), &w, &h), c.found) << c.what;
    if (!c.found) continue;
    EXPECT_EQ(w, c.width) << c.what;
    EXPECT_EQ(h, c.height) << c.what;
  }
  std::int64_t w = 0, h = 0;
  // A null pointer is refused even when the size claims 10 bytes.
  EXPECT_FALSE(PictureHeaderSize(nullptr, 10, &w, &h));
}

TEST(PictureHeaderTest, GifColoursOfTheFirstFrame) {
  const std::string screen = std::string("GIF89a\x03\x00\x02\x00", 10);
  // Flag 0x80 announces a global table, here two colours of three bytes.
  const std::string global = screen + std::string("\x80\0\0", 3) + std::string(6, '\0');
  const std::string bare = screen + std::string("\x00\0\0", 3);
  // An extension with two data blocks, of 2 bytes and 1, ended by a block of length 0.
  const std::string comment = std::string("\x21\xFE\x02hi\x01x\x00", 8);
  // Stops before the flags byte, which each case appends: 0x80 or 0x81 for a local table, 0 for
  // none.
  const std::string frame = std::string("\x2C\0\0\0\0\x01\0\x01\0", 9);
  const struct {
    const char* what;
    std::string bytes;
    bool colours;
  } cases[] = {
      {"global table", global, true},
      {"local table", bare + frame + "\x80", true},
      {"local table after extensions", bare + comment + comment + frame + "\x81", true},
      {"no table at all", bare + frame + std::string("\x00", 1), false},
      {"no table after an extension", bare + comment + frame + std::string("\x00", 1), false},
      {"descriptor cut short", bare + frame, false},
      {"extension running past the end", bare + std::string("\x21\xFE\x40hi", 5), false},
      {"trailer before any frame", bare + ";", false},
      {"not a gif", std::string("\x89PNG\r\n\x1A\n\0\0\0\0\0", 13), false},
  };
  for (const auto& c : cases) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    EXPECT_EQ(GifFirstFrameHasColours(data, c.bytes.size()), c.colours) << c.what;
  }
}

}  // namespace
}  // namespace dusk::platform
