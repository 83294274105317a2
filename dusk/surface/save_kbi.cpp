// Writing the library's own format, raw or LZSS compressed.
#include <vector>

#include "dusk/base/alloc.h"
#include "dusk/file/file.h"
#include "dusk/surface/kbi.h"
#include "dusk/surface/surface.h"

namespace dusk {
namespace {

// "KBI1"; the reader does not examine the tag.
constexpr std::uint32_t kKbiFormatTag = 0x3149424Bu;

// Gives the plain integer that the public methods return. The unnamed namespace keeps it local,
// since the PNG and WebP writers define the same helper.
constexpr std::int32_t Code(SaveResult result) { return static_cast<std::int32_t>(result); }

}  // namespace

// Lays the pixels out once behind a gap left for the header, so the raw route writes header and
// pixels in one call. The compressed route uses that buffer only as the encoder's input and builds
// a second one with the same layout.
std::int32_t SurfaceImpl::SaveKbi(std::string_view fileName, bool compress) const {
  if (GetPixels() == nullptr) return Code(SaveResult::kEmptySurface);
  const std::int32_t width = size_.right;
  const std::int32_t height = size_.bottom;
  // Widened before multiplying, because 32-bit int arithmetic overflows once the bytes reach 2^31,
  // as for 32768 x 16384 x 4.
  const std::size_t count = std::size_t(width) * std::size_t(height) * 4;
  auto raw = platform::TryAllocArray<std::uint8_t>(kKbiHeaderSize + count);
  if (!raw) return Code(SaveResult::kNoMemory);
  std::uint8_t* out = raw.get() + kKbiHeaderSize;
  for (std::int32_t y = 0; y < height; ++y) {
    const Pixel32* row = RowTable()[y];
    for (std::int32_t x = 0; x < width; ++x) {
      // Lowest byte first whatever the host's byte order: 0x80112233 is stored as 33 22 11 80.
      for (int i = 0; i < 4; ++i) *out++ = static_cast<std::uint8_t>(row[x] >> (8 * i));
    }
  }
  KbiHeader header;
  header.formatTag = kKbiFormatTag;
  header.width = width;
  header.height = height;
  header.pixelByteCount = static_cast<std::uint32_t>(count);
  header.secondSize = static_cast<std::uint32_t>(count);
  if (!compress) {
    WriteKbiHeader(header, raw.get());
    return FileImage::Write(fileName, raw.get(),
                            static_cast<std::uint32_t>(kKbiHeaderSize + count));
  }
  const std::size_t limit = kKbiHeaderSize + LzssMaxEncodedSize(count);
  auto packed = platform::TryAllocArray<std::uint8_t>(limit);
  std::size_t stored = 0;
  // The null test must come first, since the encoder writes through packed. The limit test keeps
  // the 32-bit sizes below from being cut short.
  if (!packed || limit > 0xFFFFFFFFu ||
      !LzssEncode(raw.get() + kKbiHeaderSize, count, packed.get() + kKbiHeaderSize, stored)) {
    return Code(SaveResult::kNoMemory);
  }
  header.compression = 1;
  header.secondSize = static_cast<std::uint32_t>(stored);
  // Written last because secondSize is known only after encoding. Only the stored bytes go to the
  // file, not the whole worst-case buffer.
  WriteKbiHeader(header, packed.get());
  return FileImage::Write(fileName, packed.get(),
                          static_cast<std::uint32_t>(kKbiHeaderSize + stored));
}

std::int32_t Surface::SaveKbi(std::string_view fileName, bool compress) const {
  return impl_ ? impl_->SaveKbi(fileName, compress) : Code(SaveResult::kEmptySurface);
}

}  // namespace dusk
