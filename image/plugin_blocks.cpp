#include "image/plugin_blocks.h"

namespace dusk {
namespace {

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

std::uint32_t U16(const unsigned char* p) { return p[0] | static_cast<std::uint32_t>(p[1]) << 8; }
std::uint32_t U32(const unsigned char* p) { return U16(p) | U16(p + 2) << 16; }

// The header fields that decide what the renderer reads.
struct Header {
  std::uint32_t size = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t bitCount = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colorsUsed = 0;
  std::size_t entryBytes = 4;  // a color table entry
};

bool ReadHeader(const unsigned char* info, std::size_t infoSize, Header& h) {
  if (info == nullptr || infoSize < 4) return false;
  h.size = U32(info);
  if (h.size == 12) {
    if (infoSize < 12) return false;
    h.width = U16(info + 4);
    h.height = U16(info + 6);
    h.bitCount = U16(info + 10);
    h.entryBytes = 3;
    return true;
  }
  if (h.size != 40 && h.size != 108 && h.size != 124) return false;
  if (infoSize < h.size) return false;
  h.width = static_cast<std::int32_t>(U32(info + 4));
  h.height = static_cast<std::int32_t>(U32(info + 8));
  h.bitCount = U16(info + 14);
  h.compression = U32(info + 16);
  h.colorsUsed = U32(info + 32);
  return true;
}

bool CompressionFits(const Header& h) {
  switch (h.compression) {
    case kRgb:
      return true;
    case kRle8:
      return h.bitCount == 8 && h.height > 0;
    case kRle4:
      return h.bitCount == 4 && h.height > 0;
    case kBitFields:
      return h.bitCount == 16 || h.bitCount == 32;
    default:
      return false;
  }
}

// Bytes after the header that the renderer reads: the color table of a
// palette picture, the masks of bit fields in a 40-byte header. False for a
// bit count the renderer does not draw.
bool TableBytes(const Header& h, std::size_t& bytes) {
  switch (h.bitCount) {
    case 1:
    case 4:
    case 8: {
      const std::uint32_t entries = 1u << h.bitCount;
      if (h.colorsUsed > entries) return false;
      bytes = (h.colorsUsed != 0 ? h.colorsUsed : entries) * h.entryBytes;
      return true;
    }
    case 16:
    case 32:
      bytes = h.compression == kBitFields && h.size == 40 ? 12 : 0;
      return true;
    case 24:
      bytes = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool PluginBlocksFit(const unsigned char* info, std::size_t infoSize, std::size_t pixelSize,
                     std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return false;
  Header h;
  std::size_t table = 0;
  if (!ReadHeader(info, infoSize, h) || !CompressionFits(h) || !TableBytes(h, table)) {
    return false;
  }
  if (h.width != width || (h.height != height && h.height != -std::int64_t{height})) return false;
  if (infoSize - h.size < table) return false;
  if (h.compression == kRle8 || h.compression == kRle4) return true;
  // Rows are padded to 4 bytes. width x 32 + 31 < 2^37: no overflow.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * h.bitCount + 31) / 32 * 4;
  return pixelSize / stride >= static_cast<std::uint64_t>(height);
}

}  // namespace dusk
