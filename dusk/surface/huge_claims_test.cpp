// Files of a few bytes that claim pictures of gigabytes: each fails like a
// damaged file, leaves the surface empty, and never asks for the memory its
// header claims. This program counts the library's allocations.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "dusk/surface/dib_bitmap.h"
#include "dusk/surface/surface.h"
#include "tests/support/no_memory_for_tests.h"

namespace dusk {
namespace {

using platform::testing::MemoryBudget;

std::string Le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string Le16(std::uint32_t v) { return Le32(v).substr(0, 2); }
std::string Be32(std::uint32_t v) {
  std::string s;
  for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A GIF whose screen is width x height, holding one 1 x 1 frame: 35 bytes.
std::string GifScreen(std::uint32_t width, std::uint32_t height) {
  return "GIF89a" + Le16(width) + Le16(height) + std::string("\x80\x00\x00", 3) +
         std::string("\x00\x00\x00\xFF\xFF\xFF", 6) + "," + Le16(0) + Le16(0) + Le16(1) + Le16(1) +
         std::string("\x00\x02\x02\x4C\x01\x00;", 7);
}

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// The signature and header chunk of an 8-bit RGBA PNG of width x height.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  const std::string chunk = "IHDR" + Be32(width) + Be32(height) + std::string("\x08\x06\0\0\0", 5);
  return "\x89PNG\r\n\x1A\n" + Be32(13) + chunk + Be32(Crc32(chunk));
}

// A baseline JPEG's markers up to its scan, one gray component of width x
// height.
std::string JpegHeader(std::uint32_t width, std::uint32_t height) {
  auto be16 = [](std::uint32_t v) { return Be32(v).substr(2); };
  return std::string("\xFF\xD8\xFF\xC0", 4) + be16(11) + "\x08" + be16(height) + be16(width) +
         std::string("\x01\x01\x11\x00", 4) + std::string("\xFF\xDA", 2) + be16(8) +
         std::string("\x01\x01\x00\x00\x3F\x00", 6) + std::string(16, '\0') +
         std::string("\xFF\xD9", 2);
}

// An 8-bit run-length bitmap of width x height with one color and an
// end-of-bitmap code: 60 bytes whatever the size.
std::string RleBmp(std::int32_t width, std::int32_t height) {
  return "BM" + Le32(60) + Le32(0) + Le32(58) + Le32(40) + Le32(width) + Le32(height) + Le16(1) +
         Le16(8) + Le32(1) + Le32(2) + Le32(3780) + Le32(3780) + Le32(1) + Le32(0) +
         Le32(0x00FFFFFF) + std::string("\x00\x01", 2);
}

// The smallest bitmap file: a 40-byte header of width x height, 24 bits,
// uncompressed, and no pixels: 54 bytes.
std::string BareBmp(std::int32_t width, std::int32_t height) {
  return "BM" + Le32(54) + Le32(0) + Le32(54) + Le32(40) + Le32(width) + Le32(height) + Le16(1) +
         Le16(24) + Le32(0) + Le32(0) + Le32(3780) + Le32(3780) + Le32(0) + Le32(0);
}

// A raw kbi header of width x height with no pixels: 24 bytes.
std::string KbiHeader(std::int32_t width, std::int32_t height) {
  return Le32(0x3149424B) + Le32(width) + Le32(height) + Le32(0) + Le32(0) + Le32(0);
}

TEST(HugeClaimsTest, TinyFilesClaimingHugePicturesFailWithoutTheirMemory) {
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t result;
  } cases[] = {
      {"screen.gif", GifScreen(23000, 23000), 1},
      {"screen_over_limit.gif", GifScreen(16384, 8193), 1},
      {"tall.bmp", RleBmp(1, 536870910), 1},
      {"tall_top_down.bmp", RleBmp(1, -536870910), 1},
      {"over_limit.bmp", RleBmp(16385, 8192), 1},
      {"empty_but_2e31_rows.bmp", BareBmp(0, std::numeric_limits<std::int32_t>::min()), 1},
      {"empty_rle_2e31_rows.bmp", RleBmp(0, std::numeric_limits<std::int32_t>::min()), 1},
      {"empty_but_tall.bmp", BareBmp(0, std::numeric_limits<std::int32_t>::max()), 1},
      {"tall.kbi", KbiHeader(1, 536870910), 2},
      {"over_limit.kbi", KbiHeader(8192, 16385), 2},
      {"square.png", PngHeader(20000, 20000), 1},
      {"square.jpg", JpegHeader(20000, 20000), 1},
  };
  EXPECT_EQ(GifScreen(1, 1).size(), 35u);
  EXPECT_EQ(RleBmp(1, 1).size(), 60u);
  EXPECT_EQ(BareBmp(0, 0).size(), 54u);
  EXPECT_EQ(KbiHeader(1, 1).size(), 24u);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("dusk_huge_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Far more than any of these files holds, far less than any picture they claim.
  constexpr std::size_t kBudget = 1 << 20;
  for (const Case& c : cases) {
    const std::string path = (dir / c.name).string();
    std::ofstream(path, std::ios::binary) << c.bytes;
    Surface s;
    ASSERT_EQ(s.Create(3, 3), 0);
    {
      MemoryBudget budget(kBudget);
      EXPECT_EQ(s.Load(path), c.result) << c.name;
      EXPECT_LT(MemoryBudget::LargestRequest(), kBudget) << c.name;
    }
    std::int32_t w = -1, h = -1;
    s.GetSize(w, h);
    EXPECT_EQ(w, 0) << c.name;
    EXPECT_EQ(h, 0) << c.name;
    EXPECT_FALSE(s.IsLoaded()) << c.name;
    DibBitmap bitmap;
    {
      MemoryBudget budget(kBudget);
      EXPECT_NE(bitmap.Load(path, 32), 0) << c.name;
      EXPECT_LT(MemoryBudget::LargestRequest(), kBudget) << c.name;
    }
    EXPECT_EQ(bitmap.Bits(), nullptr) << c.name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dusk
