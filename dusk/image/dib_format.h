// Reading the information header of a device-independent bitmap: which of
// its forms it is, its size and pixel format, where its bit masks and color
// table are, and whether the renderer can draw it. Shared by the renderer and
// by the bitmap-file decoder, which checks a file before it takes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dusk::platform {

struct DibFormat {
  std::uint32_t headerSize = 0;  // 12 (core header), 40, 52, 56, 108 or 124
  std::int32_t width = 0;
  std::int32_t height = 0;  // as stored: negative means top-down rows
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;  // always 0 (BI_RGB) for the core header
  // Red, green, blue masks of 16- and 32-bit pixels: the stored ones for
  // bit-field compressions, the defaults (5-5-5, 8-8-8) otherwise.
  std::array<std::uint32_t, 3> masks{};
  // Palette: entries the pixels may index (at most 256; 0 above 8 bits),
  // their size (3 bytes in the core form, else 4) and where they start,
  // counted from the header's first byte.
  std::uint32_t colorCount = 0;
  std::uint32_t colorEntrySize = 4;
  std::size_t colorTableOffset = 0;

  bool TopDown() const { return height < 0; }
  // Number of rows; 64-bit, as -INT32_MIN does not fit 32 bits.
  std::int64_t Rows() const { return height < 0 ? -std::int64_t{height} : height; }
};

// Reads the header at info, of which infoSize bytes are readable. False when
// the header, its masks or the color table it declares do not fit, or its
// size field names no known form. A core header's table may be shorter than
// its bit depth allows: it then holds the entries that fit.
bool ParseDibHeader(const std::uint8_t* info, std::size_t infoSize, DibFormat* format);

// Whether the renderer draws this format: planes 1, width and height not 0,
// width positive, and one of the supported depth and compression pairs
// (RLE only bottom-up).
bool IsDrawableDib(const DibFormat& format);

// Bytes of one stored row, padded to 4; bytes an uncompressed row's pixels
// really occupy (the last row needs no padding).
inline std::uint64_t DibStride(std::int64_t width, std::uint32_t bitCount) {
  return ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
}
inline std::uint64_t DibRowBytes(std::int64_t width, std::uint32_t bitCount) {
  return (static_cast<std::uint64_t>(width) * bitCount + 7) / 8;
}

// Whether scanLines rows of an uncompressed picture fit in size bytes (the
// last row needs no padding). Always true for RLE, whose stream is read
// only as far as it goes.
bool DibRowsFit(const DibFormat& format, std::int64_t scanLines, std::uint64_t size);

inline std::uint16_t ReadLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t ReadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace dusk::platform
