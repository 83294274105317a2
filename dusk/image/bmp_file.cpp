#include "dusk/image/bmp_file.h"

#include <limits>

#include "dusk/base/picture_size.h"
#include "dusk/image/codecs/kinds.h"

namespace dusk {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kSmallestFile = 54;  // file header and a 40-byte info header

// Bytes of header, masks and color table: from the info header up to the
// pixels. 0 when the pixels start inside the header or past the file.
std::size_t InfoAreaSize(const std::uint8_t* bytes, std::size_t size, std::uint32_t offset) {
  const std::uint32_t headerSize = platform::ReadLe32(bytes + kFileHeaderSize);
  if (offset > size || offset < kFileHeaderSize ||
      offset - kFileHeaderSize < std::uint64_t{headerSize}) {
    return 0;
  }
  return offset - kFileHeaderSize;
}

BmpCheck Acceptable(const platform::DibFormat& f, std::size_t pixelBytes) {
  // The row count is reported as a signed 32-bit height, which 2^31 rows
  // (a stored height of -2^31) would overflow even in an empty picture.
  if (f.width < 0 || f.Rows() > std::numeric_limits<std::int32_t>::max()) {
    return BmpCheck::kRefused;
  }
  // An empty picture has nothing to draw or read.
  if (f.width == 0 || f.height == 0) return BmpCheck::kTaken;
  if (!platform::IsDrawableDib(f)) return BmpCheck::kRefused;
  if (!platform::PictureSizeAllowed(f.width, f.Rows())) return BmpCheck::kTooLarge;
  return platform::DibRowsFit(f, f.Rows(), pixelBytes) ? BmpCheck::kTaken : BmpCheck::kRefused;
}

}  // namespace

BmpCheck CheckBmpFile(const std::uint8_t* bytes, std::size_t size, BmpFile* file) {
  if (bytes == nullptr || size < kSmallestFile ||
      !codecs::HasMagic(codecs::kBmpKind, bytes, size)) {
    return BmpCheck::kRefused;
  }
  const std::uint32_t offset = platform::ReadLe32(bytes + 10);
  const std::size_t infoSize = InfoAreaSize(bytes, size, offset);
  platform::DibFormat format;
  if (infoSize == 0 || !platform::ParseDibHeader(bytes + kFileHeaderSize, infoSize, &format)) {
    return BmpCheck::kRefused;
  }
  const BmpCheck check = Acceptable(format, size - offset);
  if (check == BmpCheck::kTaken) {
    *file = {bytes + kFileHeaderSize, infoSize, bytes + offset, size - offset, format};
  }
  return check;
}

}  // namespace dusk
