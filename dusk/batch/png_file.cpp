// The PNG files are built whole in memory: the filtered rows, compressed in
// one call (libdeflate is fastest on a whole buffer, and its output is then
// one IDAT chunk), and the chunks around them.
#include "dusk/batch/png_file.h"

#include <cstring>
#include <limits>
#include <memory>

#include "dusk/base/alloc.h"
#include "dusk/batch/recipe_pass.h"
#include "dusk/file/file.h"
#include "dusk/surface/surface_results.h"

#ifndef _WIN32
#include <libdeflate.h>
#endif

namespace dusk {
namespace {

constexpr std::int32_t Code(SaveResult result) { return static_cast<std::int32_t>(result); }

}  // namespace

// libdeflate's levels are made to compress as zlib's of the same number do,
// but on the rows this writer filters its 8 and 9 take two to three times
// zlib's time for files a tenth smaller, and its 2 and 7 gain little over 1
// and 6. So each level takes the fastest libdeflate level whose files are no
// larger than zlib's at that level: a higher level is never slower for
// nothing, and no level is slower than zlib's.
std::int32_t DeflateLevel(std::int32_t level) {
  constexpr std::int32_t kLevels[] = {0, 1, 1, 3, 4, 5, 6, 6, 7, 7};
  constexpr std::int32_t kDefault = 6;
  if (level == -1) return kDefault;
  return level >= 0 && level <= 9 ? kLevels[level] : -2;
}

#ifdef _WIN32

std::int32_t WritePng24(std::string_view, std::int32_t, std::int32_t, std::int32_t,
                        const PngRowSource&) {
  return Code(SaveResult::kNoPngEncoder);
}

std::int32_t WriteRgbPng(const Surface&, std::string_view, std::int32_t) {
  return Code(SaveResult::kNoPngEncoder);
}

#else

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Each chunk: its length, its type, its data, the CRC of type and data.
constexpr std::size_t kChunkFrame = 12;
constexpr std::size_t kIhdrSize = 13;
constexpr std::size_t kIdatData = sizeof kSignature + kChunkFrame + kIhdrSize + 8;
constexpr std::size_t kFileFrame = kIdatData + 4 + kChunkFrame;  // IDAT's CRC, then IEND
constexpr std::uint8_t kFilterUp = 2;

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

void PutBe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// A chunk of \p length data bytes already in place after its 8-byte head at
// \p chunk: fills in the length, the type and the CRC; returns its end.
std::uint8_t* FinishChunk(std::uint8_t* chunk, const char (&type)[5], std::size_t length) {
  PutBe32(chunk, static_cast<std::uint32_t>(length));
  std::memcpy(chunk + 4, type, 4);
  std::uint8_t* end = chunk + 8 + length;
  PutBe32(end, libdeflate_crc32(0, chunk + 4, length + 4));
  return end + 4;
}

void PutIhdr(std::uint8_t* chunk, std::int32_t width, std::int32_t height) {
  std::uint8_t* data = chunk + 8;
  PutBe32(data, static_cast<std::uint32_t>(width));
  PutBe32(data + 4, static_cast<std::uint32_t>(height));
  // 8 bits, truecolour, deflate, filter method 0, not interlaced.
  const std::uint8_t rest[5] = {8, 2, 0, 0, 0};
  std::memcpy(data + 8, rest, sizeof rest);
  FinishChunk(chunk, "IHDR", kIhdrSize);
}

// Up (each byte less the one above it): on these photographs' gray tints it
// gives smaller files than Sub, Average, Paeth and the per-row choice by the
// least sum of absolute differences, and costs least; the first row is
// filtered against a row of zeros, so it is stored as it is.
void FilterRows(std::size_t rowBytes, std::int32_t height, const PngRowSource& row,
                std::uint8_t* rows, std::uint8_t* out) {
  std::uint8_t* above = rows;
  std::uint8_t* current = rows + rowBytes;
  std::memset(above, 0, rowBytes);
  for (std::int32_t y = 0; y < height; ++y) {
    row(y, current);
    *out++ = kFilterUp;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      out[i] = static_cast<std::uint8_t>(current[i] - above[i]);
    }
    out += rowBytes;
    std::swap(above, current);
  }
}

}  // namespace

std::int32_t WritePng24(std::string_view fileName, std::int32_t width, std::int32_t height,
                        std::int32_t level, const PngRowSource& row) {
  if (width <= 0 || height <= 0) return Code(SaveResult::kCannotCreate);
  const std::int32_t deflateLevel = DeflateLevel(level);
  if (deflateLevel < 0) return Code(SaveResult::kNoMemory);
  // The filtered rows: a filter byte and 3 bytes a pixel each.
  constexpr std::uint64_t kMaxFile = std::numeric_limits<std::int32_t>::max();
  const std::uint64_t rowBytes = 3 * std::uint64_t(width);
  if (rowBytes + 1 > kMaxFile / std::uint64_t(height)) return Code(SaveResult::kCannotCreate);
  const std::size_t filteredSize = static_cast<std::size_t>((rowBytes + 1) * std::uint64_t(height));
  const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
      libdeflate_alloc_compressor(deflateLevel));
  if (!compressor) return Code(SaveResult::kNoMemory);
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filteredSize);
  if (bound > std::numeric_limits<std::size_t>::max() - kFileFrame) {
    return Code(SaveResult::kNoMemory);
  }
  const auto rows = platform::TryAllocArray<std::uint8_t>(2 * static_cast<std::size_t>(rowBytes));
  const auto filtered = platform::TryAllocArray<std::uint8_t>(filteredSize);
  const auto file = platform::TryAllocArray<std::uint8_t>(bound + kFileFrame);
  if (!rows || !filtered || !file) return Code(SaveResult::kNoMemory);
  FilterRows(static_cast<std::size_t>(rowBytes), height, row, rows.get(), filtered.get());
  const std::size_t compressed = libdeflate_zlib_compress(
      compressor.get(), filtered.get(), filteredSize, file.get() + kIdatData, bound);
  if (compressed == 0) return Code(SaveResult::kNoMemory);
  const std::size_t fileSize = compressed + kFileFrame;
  if (fileSize > kMaxFile) return Code(SaveResult::kCannotCreate);
  std::memcpy(file.get(), kSignature, sizeof kSignature);
  PutIhdr(file.get() + sizeof kSignature, width, height);
  std::uint8_t* end = FinishChunk(file.get() + kIdatData - 8, "IDAT", compressed);
  FinishChunk(end, "IEND", 0);
  return FileImage::Write(fileName, file.get(), static_cast<std::uint32_t>(fileSize));
}

std::int32_t WriteRgbPng(const Surface& surface, std::string_view fileName, std::int32_t level) {
  const SurfaceImpl* impl = surface.GetImpl();
  if (impl == nullptr || impl->GetPixels() == nullptr) return Code(SaveResult::kEmptySurface);
  const Rect size = impl->SizeRect();
  return WritePng24(fileName, size.right, size.bottom, level,
                    [&](std::int32_t y, std::uint8_t* rgb) {
                      const Pixel32* p = impl->RowTable()[y];
                      for (std::int32_t x = 0; x < size.right; ++x) {
                        rgb[3 * x] = static_cast<std::uint8_t>(p[x] >> 16);
                        rgb[3 * x + 1] = static_cast<std::uint8_t>(p[x] >> 8);
                        rgb[3 * x + 2] = static_cast<std::uint8_t>(p[x]);
                      }
                    });
}

#endif

}  // namespace dusk
