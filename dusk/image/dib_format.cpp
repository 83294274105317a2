/*
 * Turns the raw bytes of a bitmap header into a DibFormat and then judges it: whether its pixel
 * format can be drawn and whether its rows fit a buffer. Parsing checks only that the header,
 * masks and color table are there, so a parsed format may still be one that cannot be drawn. The
 * order matters: parse, then ask IsDrawableDib, and only then DibRowsFit, whose unsigned
 * arithmetic needs the positive width that the second step ensures.
 */
#include "dusk/image/dib_format.h"

#include "dusk/platform/bitmap.h"

namespace dusk::platform {
namespace {

constexpr std::uint32_t kCoreHeaderSize = 12;

bool IsKnownHeaderSize(std::uint32_t size) {
  return size == kCoreHeaderSize || size == 40 || size == 52 || size == 56 || size == 108 ||
         size == 124;
}

bool IsBitfields(std::uint32_t compression) {
  return compression == kBiBitfields || compression == kBiAlphaBitfields;
}

void SetDefaultMasks(DibFormat* f) {
  if (f->bitCount == 16) {
    f->masks = {0x7C00u, 0x03E0u, 0x001Fu};
  } else {
    f->masks = {0xFF0000u, 0x00FF00u, 0x0000FFu};
  }
}

// Reads the masks of a bit-field format; returns the offset after any masks
// that follow the header, or 0 when they do not fit.
std::size_t ReadMasks(const std::uint8_t* info, std::size_t infoSize, DibFormat* f) {
  std::size_t end = f->headerSize;
  if (!IsBitfields(f->compression)) {
    SetDefaultMasks(f);
    return end;
  }
  // The 40-byte header keeps its masks after itself; the larger forms
  // carry them at offset 40.
  if (f->headerSize == 40) end += f->compression == kBiAlphaBitfields ? 16 : 12;
  if (infoSize < 52) return 0;
  for (int i = 0; i < 3; ++i) f->masks[i] = ReadLe32(info + 40 + 4 * i);
  return end;
}

}  // namespace

bool ParseDibHeader(const std::uint8_t* info, std::size_t infoSize, DibFormat* format) {
  if (info == nullptr || infoSize < 4) return false;
  DibFormat f;
  f.headerSize = ReadLe32(info);
  // Once infoSize covers the declared header, the field reads in this function are in range, the
  // farthest ending at byte 36.
  if (!IsKnownHeaderSize(f.headerSize) || infoSize < f.headerSize) return false;
  std::uint32_t declaredColors = 0;
  if (f.headerSize == kCoreHeaderSize) {
    f.width = ReadLe16(info + 4);
    f.height = ReadLe16(info + 6);
    f.planes = ReadLe16(info + 8);
    f.bitCount = ReadLe16(info + 10);
    f.colorEntrySize = 3;
  } else {
    f.width = static_cast<std::int32_t>(ReadLe32(info + 4));
    f.height = static_cast<std::int32_t>(ReadLe32(info + 8));
    f.planes = ReadLe16(info + 12);
    f.bitCount = ReadLe16(info + 14);
    f.compression = ReadLe32(info + 16);
    declaredColors = ReadLe32(info + 32);
  }
  std::size_t tableOffset = ReadMasks(info, infoSize, &f);
  if (tableOffset == 0 || tableOffset > infoSize) return false;
  f.colorTableOffset = tableOffset;
  if (f.bitCount >= 1 && f.bitCount <= 8) {
    std::uint32_t full = 1u << f.bitCount;
    std::uint32_t count = (declaredColors == 0 || declaredColors > full) ? full : declaredColors;
    // The offset was checked against infoSize above, so the subtraction cannot wrap.
    std::size_t fits = (infoSize - tableOffset) / f.colorEntrySize;
    if (fits < count) {
      if (f.headerSize != kCoreHeaderSize) return false;
      count = static_cast<std::uint32_t>(fits);
    }
    f.colorCount = count;
  }
  *format = f;
  return true;
}

bool IsDrawableDib(const DibFormat& f) {
  if (f.planes != 1 || f.width <= 0 || f.height == 0) return false;
  switch (f.compression) {
    case kBiRgb:
      return f.bitCount == 1 || f.bitCount == 2 || f.bitCount == 4 || f.bitCount == 8 ||
             f.bitCount == 16 || f.bitCount == 24 || f.bitCount == 32;
    case kBiBitfields:
    case kBiAlphaBitfields:
      return f.bitCount == 16 || f.bitCount == 32;
    case kBiRle8:
      return f.bitCount == 8 && !f.TopDown();
    case kBiRle4:
      return f.bitCount == 4 && !f.TopDown();
    default:
      return false;
  }
}

bool DibRowsFit(const DibFormat& f, std::int64_t scanLines, std::uint64_t size) {
  if (f.compression == kBiRle8 || f.compression == kBiRle4 || scanLines <= 0) return true;
  std::uint64_t last = DibRowBytes(f.width, f.bitCount);
  if (last > size) return false;
  std::uint64_t stride = DibStride(f.width, f.bitCount);
  if (stride == 0) return true;
  // Dividing avoids multiplying rows by stride, which can come close to 64 bits. For 2 rows of 2
  // pixels at 24 bits, last is 6 and stride 8: 14 bytes give 8 / 8 = 1 and fit, 13 give 0 and do
  // not.
  return static_cast<std::uint64_t>(scanLines - 1) <= (size - last) / stride;
}

}  // namespace dusk::platform
