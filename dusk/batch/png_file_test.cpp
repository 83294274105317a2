// The recipe's PNG writer: every file taken apart by the format's own rules
// (chunks, CRCs bit by bit, the inflated rows and their filter bytes), then
// decoded by libspng and set against the surface pixel for pixel.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <spng.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dusk/batch/png_file.h"
#include "dusk/batch/recipe_pass.h"
#include "tests/support/no_memory_for_tests.h"
#include "tests/support/png_chunks.h"
#include "tests/support/test_folder.h"
#include "tests/support/test_surfaces.h"

namespace dusk {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::PngBe32;
using testing::PngCrc;

const testing::ScratchFolder folder("png_file");

std::string PathOf(const std::string& name) { return (folder.path() / name).string(); }

// A pixel of random bits, alpha included (the file drops it).
Pixel32 Noise(std::int32_t x, std::int32_t y) {
  std::uint32_t v = std::uint32_t(x) * 0x9E3779B1u ^ std::uint32_t(y) * 0x85EBCA77u;
  v ^= v >> 15;
  v *= 0x2C1B3C6Du;
  return v ^ (v >> 12);
}

// Ramps in three directions, as a photograph's tints are smooth.
Pixel32 Smooth(std::int32_t x, std::int32_t y) {
  return 0xFF000000u | std::uint32_t((x + y) / 9 & 0xFF) << 16 | std::uint32_t(y / 5 & 0xFF) << 8 |
         std::uint32_t(x / 8 & 0xFF);
}

struct Chunk {
  std::string type;
  Bytes data;
};

// The chunks after the signature, each one's CRC checked; empty (and a
// failure) when the file is not made of whole chunks.
std::vector<Chunk> ChunksOf(const Bytes& png) {
  const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || !std::equal(signature, signature + 8, png.begin())) {
    ADD_FAILURE() << "no PNG signature";
    return {};
  }
  std::vector<Chunk> chunks;
  for (std::size_t at = 8; at < png.size();) {
    if (png.size() - at < 12 || PngBe32(&png[at]) > png.size() - at - 12) {
      ADD_FAILURE() << "a chunk cut short at " << at;
      return {};
    }
    const std::size_t length = PngBe32(&png[at]);
    const std::uint8_t* typeAndData = &png[at + 4];
    EXPECT_EQ(PngBe32(typeAndData + 4 + length), PngCrc(typeAndData, length + 4)) << at;
    chunks.push_back({std::string(typeAndData, typeAndData + 4),
                      Bytes(typeAndData + 4, typeAndData + 4 + length)});
    at += 12 + length;
  }
  return chunks;
}

// Checks the file's structure and rows against the rules and returns the
// pixels libspng decodes, 0xFFRRGGBB.
std::vector<Pixel32> CheckAndDecode(const Bytes& png, std::int32_t width, std::int32_t height) {
  const std::vector<Chunk> chunks = ChunksOf(png);
  if (chunks.size() != 3 || chunks[0].type != "IHDR" || chunks[1].type != "IDAT" ||
      chunks[2].type != "IEND") {
    ADD_FAILURE() << "not IHDR, IDAT, IEND";
    return {};
  }
  const Bytes& ihdr = chunks[0].data;
  EXPECT_EQ(ihdr.size(), 13u);
  EXPECT_EQ(PngBe32(ihdr.data()), std::uint32_t(width));
  EXPECT_EQ(PngBe32(ihdr.data() + 4), std::uint32_t(height));
  EXPECT_EQ(Bytes(ihdr.begin() + 8, ihdr.end()), (Bytes{8, 2, 0, 0, 0}));
  EXPECT_TRUE(chunks[2].data.empty());
  // The image data inflates to exactly a filter byte and 3 x width bytes a row.
  const std::size_t rowBytes = 3 * std::size_t(width) + 1;
  Bytes rows(rowBytes * height);
  std::size_t inflated = 0;
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  const libdeflate_result result = libdeflate_zlib_decompress(
      inflater, chunks[1].data.data(), chunks[1].data.size(), rows.data(), rows.size(), &inflated);
  libdeflate_free_decompressor(inflater);
  EXPECT_EQ(result, LIBDEFLATE_SUCCESS);
  EXPECT_EQ(inflated, rows.size());
  for (std::int32_t y = 0; y < height; ++y) {
    EXPECT_LE(rows[y * rowBytes], 4) << "filter of row " << y;
  }
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, png.data(), png.size());
  Bytes rgb(3 * std::size_t(width) * height);
  EXPECT_EQ(spng_decode_image(ctx, rgb.data(), rgb.size(), SPNG_FMT_RGB8, 0), 0);
  spng_ctx_free(ctx);
  std::vector<Pixel32> pixels;
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    pixels.push_back(0xFF000000u | std::uint32_t(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  }
  return pixels;
}

std::vector<Pixel32> Opaque(std::vector<Pixel32> pixels) {
  for (Pixel32& p : pixels) p |= 0xFF000000u;
  return pixels;
}

// Every size that has an edge (one pixel, one row, one column, odd widths)
// and the batch's own size, noise and smooth, at every kind of level.
TEST(PngFileTest, FilesDecodeToTheSurfaceAtEveryLevel) {
  const struct {
    std::int32_t width, height;
    Pixel32 (*content)(std::int32_t, std::int32_t);
    std::vector<std::int32_t> levels;
  } cases[] = {
      {1, 1, Noise, {-1, 0, 1, 6, 9}},
      {1, 17, Noise, {-1, 0, 9}},
      {33, 1, Smooth, {-1, 0, 9}},
      {7, 5, Noise, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {255, 3, Smooth, {1, 6}},
      {1921, 1080, Noise, {0, 1, 6}},
      {1920, 1080, Smooth, {-1, 1, 6, 9}},
  };
  for (const auto& c : cases) {
    Surface s;
    testing::Fill(s, c.width, c.height, c.content);
    for (const std::int32_t level : c.levels) {
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " level " +
                   std::to_string(level));
      const std::string path = PathOf("round.png");
      ASSERT_EQ(WriteRgbPng(s, path, level), 0);
      EXPECT_EQ(CheckAndDecode(testing::ReadWholeFile(path), c.width, c.height),
                Opaque(testing::Pixels(s)));
    }
  }
}

// The level reaches the compressor: 0 stores every filtered byte, 1 and 9
// shrink a smooth picture, 9 no less than 1, and -1 is 6. The levels taken
// for libdeflate's are the table's.
TEST(PngFileTest, TheLevelIsTheCompressors) {
  const std::int32_t taken[] = {0, 1, 1, 3, 4, 5, 6, 6, 7, 7};
  for (std::int32_t level = 0; level <= 9; ++level) EXPECT_EQ(DeflateLevel(level), taken[level]);
  EXPECT_EQ(DeflateLevel(-1), 6);
  Surface s;
  testing::Fill(s, 640, 480, Smooth);
  std::vector<Bytes> files;
  for (const std::int32_t level : {0, 1, 9, 6, -1}) {
    ASSERT_EQ(WriteRgbPng(s, PathOf("level.png"), level), 0);
    files.push_back(testing::ReadWholeFile(PathOf("level.png")));
  }
  EXPECT_GT(files[0].size(), (3u * 640 + 1) * 480);
  EXPECT_LT(files[1].size(), files[0].size() / 10);
  EXPECT_LE(files[2].size(), files[1].size());
  EXPECT_TRUE(files[3] == files[4]);
}

// What writes nothing: an empty surface (kEmptySurface, as every save of one),
// levels outside -1..9, a folder that is not there; each file that was there
// before is left alone.
TEST(PngFileTest, FailuresWriteNothing) {
  Surface empty;
  EXPECT_EQ(WriteRgbPng(empty, PathOf("empty.png"), -1),
            static_cast<std::int32_t>(SaveResult::kEmptySurface));
  EXPECT_FALSE(std::filesystem::exists(PathOf("empty.png")));
  Surface s;
  testing::Fill(s, 4, 3, Noise);
  for (const std::int32_t level : {-2, 10, 1 << 30}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(DeflateLevel(level), -2);
    EXPECT_EQ(WriteRgbPng(s, PathOf("level.bad.png"), level),
              static_cast<std::int32_t>(SaveResult::kNoMemory));
    EXPECT_FALSE(std::filesystem::exists(PathOf("level.bad.png")));
  }
  EXPECT_EQ(WriteRgbPng(s, PathOf("no/such/folder.png"), 6),
            static_cast<std::int32_t>(SaveResult::kCannotCreate));
  EXPECT_EQ(WritePng24(PathOf("none.png"), 0, 5, 6, [](std::int32_t, std::uint8_t*) {}),
            static_cast<std::int32_t>(SaveResult::kCannotCreate));
  EXPECT_FALSE(std::filesystem::exists(PathOf("none.png")));
}

// Without memory for the rows, the filtered data or the file's bytes the
// result is kNoMemory and there is no file; the same call then succeeds.
TEST(PngFileTest, NoMemoryIsAResult) {
  Surface s;
  testing::Fill(s, 301, 200, Smooth);
  const std::size_t filtered = (3 * 301 + 1) * 200;
  const std::string path = PathOf("memory.png");
  for (const std::size_t budget : {std::size_t{0}, 2 * 3 * 301 + filtered / 2, filtered}) {
    SCOPED_TRACE(budget);
    platform::testing::MemoryBudget scope(budget);
    EXPECT_EQ(WriteRgbPng(s, path, 6), static_cast<std::int32_t>(SaveResult::kNoMemory));
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  {
    platform::testing::NoMemory scope;
    EXPECT_EQ(WriteRgbPng(s, path, 6), static_cast<std::int32_t>(SaveResult::kNoMemory));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  {
    platform::testing::MemoryBudget scope(4 * filtered);
    ASSERT_EQ(WriteRgbPng(s, path, 6), 0);
  }
  EXPECT_EQ(CheckAndDecode(testing::ReadWholeFile(path), 301, 200), Opaque(testing::Pixels(s)));
}

}  // namespace
}  // namespace dusk
