/*
 * Checks the sizes read from picture headers and the costs computed from sizes, on byte strings
 * built in memory. Le, Be and Segment assemble the headers, and a table pairs each with its
 * expected width and height. Headers that are cut short or unknown must give 0 x 0.
 */
#include "batch/picture_cost.h"

#include <gtest/gtest.h>

#include <string>

namespace dusk {
namespace {

std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += char(v >> (8 * i));
  return s;
}
std::string Be(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += char(v >> (8 * i));
  return s;
}
std::string Segment(char marker, const std::string& body) {
  // The length field counts its own two bytes, so a 6-byte body is written with length 8.
  return std::string("\xFF") + marker + Be(std::uint32_t(body.size() + 2), 2) + body;
}

TEST(PictureCostTest, HeadersDeclareTheirSize) {
  const std::string jpegStart = "\xFF\xD8";
  // Height comes before width, so a swapped read would show as 480 x 640.
  const std::string sof = Segment('\xC0', Be(8, 1) + Be(480, 2) + Be(640, 2) + Be(3, 1));
  // Several inputs are exactly as long as the reader demands: 26 bytes for the bitmaps, 24 for
  // png, 10 for gif. The C2 segment has length 7, the shortest frame accepted. The cut frame loses
  // its width bytes, and the segment past the end claims 65535 bytes, which ends the search.
  struct Case {
    const char* what;
    std::string bytes;
    bool kbi;
    std::uint32_t width, height;
  } cases[] = {
      {"kbi", "KBI1" + Le(70000, 4) + Le(3, 4) + std::string(12, '\0'), true, 70000, 3},
      {"kbi cut short", "KBI1" + Le(7, 4), true, 0, 0},
      {"bitmap", "BM" + std::string(12, '\0') + Le(40, 4) + Le(123, 4) + Le(45, 4), false, 123, 45},
      {"top-down bitmap", "BM" + std::string(12, '\0') + Le(40, 4) + Le(8, 4) + Le(0u - 9, 4),
       false, 8, 9},
      {"core bitmap", "BM" + std::string(12, '\0') + Le(12, 4) + Le(300, 2) + Le(200, 2) + Le(0, 4),
       false, 300, 200},
      {"png", "\x89PNG\r\n\x1A\n" + Be(13, 4) + "IHDR" + Be(20000, 4) + Be(20000, 4), false, 20000,
       20000},
      {"gif", "GIF89a" + Le(23000, 2) + Le(17, 2), false, 23000, 17},
      {"jpeg", jpegStart + sof, false, 640, 480},
      {"jpeg after other segments and fill bytes",
       jpegStart + Segment('\xE0', "JFIF" + std::string(12, '\0')) + "\xFF" +
           Segment('\xC4', std::string(30, '\1')) + Segment('\xC2', Be(8, 1) + Be(2, 2) + Be(5, 2)),
       false, 5, 2},
      {"jpeg scan before any frame", jpegStart + Segment('\xDA', "x"), false, 0, 0},
      {"jpeg segment past the end", jpegStart + "\xFF\xE1\xFF\xFF", false, 0, 0},
      {"jpeg frame cut short", jpegStart + sof.substr(0, 7), false, 0, 0},
      {"no format read here", std::string("P6\n3 2\n255\n"), false, 0, 0},
      {"empty", std::string(), false, 0, 0},
  };
  for (const Case& c : cases) {
    // The size is passed along because the bytes contain zeros.
    const DeclaredSize size = DeclaredPictureSize(
        reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), c.kbi);
    EXPECT_EQ(size.width, c.width) << c.what;
    EXPECT_EQ(size.height, c.height) << c.what;
  }
  EXPECT_EQ(DeclaredPictureSize(nullptr, 0, true).width, 0u);
}

TEST(PictureCostTest, CostCountsTheCopiesOfALoadAndIsBounded) {
  EXPECT_EQ(PictureCost({640, 480}, true), 640u * 480 * 4 + 480 * sizeof(void*));
  EXPECT_EQ(PictureCost({640, 480}, false), 3 * (640u * 480 * 4 + 480 * sizeof(void*)));
  EXPECT_EQ(PictureCost({0, 0}, false), 0u);
  // Declared sizes no surface can have count as the largest one.
  const std::uint64_t most = PictureCost({0xFFFFFFFF, 0xFFFFFFFF}, false);
  // Three times the cap of 2^31 is 6 x 2^30.
  EXPECT_EQ(most, std::uint64_t{6} << 30);
}

}  // namespace
}  // namespace dusk
