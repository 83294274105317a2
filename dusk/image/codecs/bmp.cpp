// The bitmap kind: its magic and what its information header declares. Its
// files are read in place by the decoder's BMP kind (image/bmp_kind.cpp),
// not by the picture loader, and so are its regions (image/bmp_region.cpp).
#include <string>

#include "dusk/image/bmp_file.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/dib_format.h"
#include "dusk/platform/bitmap.h"

namespace dusk::codecs {
namespace {

using namespace std::literals;

constexpr std::size_t kFileHeaderSize = 14;

bool ParseHeader(const std::uint8_t* data, std::size_t size, platform::DibFormat* f) {
  return size > kFileHeaderSize &&
         platform::ParseDibHeader(data + kFileHeaderSize, size - kFileHeaderSize, f);
}

// A negative width is no size at all.
bool BmpSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
             std::int64_t* height) {
  platform::DibFormat f;
  if (!ParseHeader(data, size, &f) || f.width < 0) return false;
  *width = f.width;
  *height = f.Rows();
  return true;
}

std::string CompressionName(std::uint32_t compression) {
  switch (compression) {
    case platform::kBiRgb:
      return "uncompressed";
    case platform::kBiRle8:
      return "RLE8";
    case platform::kBiRle4:
      return "RLE4";
    case platform::kBiBitfields:
      return "bit fields";
    case platform::kBiAlphaBitfields:
      return "alpha bit fields";
    default:
      return "compression " + std::to_string(compression);
  }
}

std::string BmpForm(const std::uint8_t* data, std::size_t size) {
  platform::DibFormat f;
  if (!ParseHeader(data, size, &f)) return {};
  return std::to_string(f.headerSize) + "-byte header, " + std::to_string(f.bitCount) + " bits, " +
         CompressionName(f.compression) + (f.TopDown() ? ", top-down" : "");
}

}  // namespace

// 32-bit bitmaps may carry an alpha mask (ImageDecoder::ApplyAlpha).
constinit const PictureKindEntry kBmpKind{
    PictureFormat::kBmp, "bmp",  {"BM"sv}, {}, true, BmpSize, BmpForm, nullptr, nullptr,
    DecodeBmpRegion,     nullptr};

}  // namespace dusk::codecs
