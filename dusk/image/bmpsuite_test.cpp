// The public suite of bitmap files: the good ones show their picture, the
// questionable and broken ones load or fail with a result code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/decode_test_util.h"

namespace dusk {
namespace {

namespace fs = std::filesystem;
using testing::Decode;
using testing::Decoded;

fs::path Good() { return testing::SourceData() / "bmpsuite" / "g"; }

Decoded DecodeGood(const std::string& name) { return Decode(testing::ReadBytes(Good() / name)); }

// rgb24.bmp read here straight from its bytes: 127 x 64, bottom-up rows of
// blue, green, red, a 384-byte stride, pixels at offset 54.
std::vector<Pixel32> Reference() {
  const testing::Bytes b = testing::ReadBytes(Good() / "rgb24.bmp");
  std::vector<Pixel32> out;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 127; ++x) {
      const std::uint8_t* p = &b[54 + (63 - y) * 384 + 3 * x];
      out.push_back((Pixel32{p[2]} << 16) | (Pixel32{p[1]} << 8) | p[0]);
    }
  }
  return out;
}

TEST(BmpSuiteTest, EveryGoodFileLoadsAtItsSize) {
  const std::map<std::string, std::pair<int, int>> sizes = {{"pal8nonsquare.bmp", {127, 32}},
                                                            {"pal8w124.bmp", {124, 61}},
                                                            {"pal8w125.bmp", {125, 62}},
                                                            {"pal8w126.bmp", {126, 63}}};
  int files = 0;
  for (const auto& entry : fs::directory_iterator(Good())) {
    const std::string name = entry.path().filename().string();
    Decoded d = Decode(testing::ReadBytes(entry.path()));
    auto it = sizes.find(name);
    const auto [w, h] = it != sizes.end() ? it->second : std::pair{127, 64};
    EXPECT_EQ(d.result, 0) << name;
    EXPECT_EQ(d.width, w) << name;
    EXPECT_EQ(d.height, h) << name;
    ++files;
  }
  EXPECT_EQ(files, 27);
}

TEST(BmpSuiteTest, FilesThatShowTheSamePictureDecodeAlike) {
  const std::vector<std::vector<std::string>> groups = {
      {"rgb24.bmp", "rgb24pal.bmp", "rgb32.bmp", "rgb32bf.bmp", "rgb32bfdef.bmp"},
      {"pal8.bmp", "pal8-0.bmp", "pal8os2.bmp", "pal8topdown.bmp", "pal8rle.bmp", "pal8v4.bmp",
       "pal8v5.bmp"},
      {"pal4.bmp", "pal4rle.bmp"},
      {"rgb16.bmp", "rgb16bfdef.bmp"},
      {"rgb16-565.bmp", "rgb16-565pal.bmp"},
  };
  const std::vector<Pixel32> reference = Reference();
  EXPECT_EQ(DecodeGood("rgb24.bmp").pixels, reference);
  for (const auto& group : groups) {
    const Decoded first = DecodeGood(group[0]);
    ASSERT_EQ(first.result, 0) << group[0];
    for (const std::string& name : group) {
      EXPECT_EQ(DecodeGood(name).pixels, first.pixels) << name << " against " << group[0];
    }
  }
}

// 5- and 6-bit channels widened by bit replication come within 4 of the
// 24-bit picture's (plain shifting would leave white at 248).
TEST(BmpSuiteTest, SixteenBitChannelsWidenToTheFullRange) {
  const std::vector<Pixel32> reference = Reference();
  for (const char* name : {"rgb16.bmp", "rgb16-565.bmp"}) {
    const Decoded d = DecodeGood(name);
    ASSERT_EQ(d.pixels.size(), reference.size());
    int worst = 0;
    bool white = false;
    for (std::size_t i = 0; i < reference.size(); ++i) {
      for (int shift : {0, 8, 16}) {
        const int a = (d.pixels[i] >> shift) & 0xFF, b = (reference[i] >> shift) & 0xFF;
        worst = std::max(worst, std::abs(a - b));
      }
      white = white || d.pixels[i] == 0xFFFFFF;
    }
    EXPECT_LE(worst, 4) << name;
    EXPECT_TRUE(white) << name;
  }
}

// The two-color files differ only in their colors: each pixel of one maps
// to the same pixel of the other through one fixed pair of colors.
TEST(BmpSuiteTest, OneBitFilesShareTheirPattern) {
  const Decoded base = DecodeGood("pal1.bmp");
  for (const char* name : {"pal1bg.bmp", "pal1wb.bmp"}) {
    const Decoded other = DecodeGood(name);
    ASSERT_EQ(other.pixels.size(), base.pixels.size());
    std::map<Pixel32, Pixel32> mapping;
    for (std::size_t i = 0; i < base.pixels.size(); ++i) {
      auto [it, inserted] = mapping.emplace(base.pixels[i], other.pixels[i]);
      EXPECT_EQ(it->second, other.pixels[i]) << name << " at " << i;
    }
    EXPECT_EQ(mapping.size(), 2u) << name;
  }
  for (Pixel32 p : base.pixels) EXPECT_TRUE(p == 0 || p == 0xFFFFFF);
}

// Broken and questionable files: a result code, never a crash or a read
// outside the file (the sanitizer build runs this too). The repository keeps
// the small ones as fuzz seeds; the whole suite is used when present (its
// folder may also be given in DUSK_TESTDATA).
TEST(BmpSuiteTest, BrokenAndQuestionableFilesLoadOrFail) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(DUSK_SOURCE_DIR) / "fuzz" / "corpus" /
                                                  "bmp_decoder_fuzzer")) {
    files.push_back(entry.path());
  }
  const char* env = std::getenv("DUSK_TESTDATA");
  const fs::path shared = fs::path(env != nullptr ? env : DUSK_TESTDATA_DIR) / "bmpsuite";
  for (const char* folder : {"b", "q", "x"}) {
    if (!fs::exists(shared / folder)) continue;
    for (const auto& entry : fs::directory_iterator(shared / folder)) files.push_back(entry.path());
  }
  int loaded = 0;
  for (const fs::path& path : files) {
    const Decoded d = Decode(testing::ReadBytes(path));
    EXPECT_GE(d.result, 0) << path;
    EXPECT_LE(d.result, 4) << path;
    loaded += d.result == 0;
  }
  EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace dusk
