/*
 * Collects a picture row by row into one RGBA buffer, encodes it in memory and writes the finished
 * file in one go. The encoder and the arguments are checked before anything is allocated, and the
 * file is touched only after encoding has succeeded, so an earlier failure leaves an existing file
 * as it was.
 */
#include "dusk/batch/webp_file.h"

#include <vector>

#include "dusk/base/alloc.h"
#include "dusk/file/file.h"
#include "dusk/image/codecs/picture.h"
#include "dusk/surface/surface_results.h"

namespace dusk {
namespace {

constexpr std::int32_t Code(SaveResult result) { return static_cast<std::int32_t>(result); }

constexpr std::int32_t kMaxSide = 16383;  // WebP's 14-bit sides

}  // namespace

std::int32_t WriteWebpRgba(std::string_view fileName, std::int32_t width, std::int32_t height,
                           std::int32_t quality, const WebpRowSource& row) {
  if (!platform::HasWebpEncoder()) return Code(SaveResult::kNoWebpEncoder);
  if (quality < -1 || quality > 100) return Code(SaveResult::kBadQuality);
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    return Code(SaveResult::kNoMemory);
  }
  const std::size_t stride = std::size_t{4} * static_cast<std::size_t>(width);
  const auto rgba =
      platform::TryAllocArray<std::uint8_t>(stride * static_cast<std::size_t>(height));
  if (!rgba) return Code(SaveResult::kNoMemory);
  for (std::int32_t y = 0; y < height; ++y)
    row(y, rgba.get() + stride * static_cast<std::size_t>(y));
  // Quality -1 sets the lossless flag and passes 100 in place of the negative number.
  const platform::WebpEncoding encoding{quality < 0, quality < 0 ? 100 : quality};
  std::vector<std::uint8_t> file;
  // FileImage::Write takes a 32-bit size, so a longer result is refused, not cut short by the
  // cast.
  if (!platform::EncodeWebp(rgba.get(), width, height, encoding, file) ||
      file.size() > 0xFFFFFFFFu) {
    return Code(SaveResult::kNoMemory);
  }
  return FileImage::Write(fileName, file.data(), static_cast<std::uint32_t>(file.size()));
}

}  // namespace dusk
