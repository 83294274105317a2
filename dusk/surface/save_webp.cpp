// Writing WebP files through the WebP kind's encoder.
#include <vector>

#include "dusk/file/file.h"
#include "dusk/image/codecs/picture.h"
#include "dusk/surface/straight_rgba.h"
#include "dusk/surface/surface.h"

namespace dusk {
namespace {

constexpr std::int32_t Code(SaveResult result) { return static_cast<std::int32_t>(result); }

}  // namespace

std::int32_t SurfaceImpl::SaveWebp(std::string_view fileName, const WebpOptions& options) const {
  if (GetPixels() == nullptr) return Code(SaveResult::kEmptySurface);
  // Both ends, 0 and 100, are accepted. The range is tested before the encoder and also for
  // lossless output, so a bad quality is reported the same way in every build.
  if (options.quality < 0 || options.quality > 100) return Code(SaveResult::kBadQuality);
  if (!platform::HasWebpEncoder()) return Code(SaveResult::kNoWebpEncoder);
  const std::int32_t width = size_.right;
  const std::int32_t height = size_.bottom;
  const auto rgba = StraightRgba(RowTable(), width, height);
  if (!rgba) return Code(SaveResult::kNoMemory);
  std::vector<std::uint8_t> file;
  // Filled by position: the lossless flag first, then the quality, already known to be in range.
  const platform::WebpEncoding encoding{options.lossless, options.quality};
  // Each encoder failure ends as kNoMemory, whatever its cause, and so does a file too long for
  // the 32-bit length of FileImage::Write. Nothing has been written to disk at this point.
  if (!platform::EncodeWebp(rgba.get(), width, height, encoding, file) ||
      file.size() > 0xFFFFFFFFu) {
    return Code(SaveResult::kNoMemory);
  }
  return FileImage::Write(fileName, file.data(), static_cast<std::uint32_t>(file.size()));
}

std::int32_t Surface::SaveWebp(std::string_view fileName, const WebpOptions& options) const {
  return impl_ ? impl_->SaveWebp(fileName, options) : Code(SaveResult::kEmptySurface);
}

}  // namespace dusk
