// Writing PNG files through the platform's encoder.
#include <vector>

#include "dusk/base/alloc.h"
#include "dusk/file/file.h"
#include "dusk/image/codecs/picture.h"
#include "dusk/surface/surface.h"

namespace dusk {
namespace {

constexpr std::int32_t Code(SaveResult result) { return static_cast<std::int32_t>(result); }

}  // namespace

std::int32_t SurfaceImpl::SavePng(std::string_view fileName) const {
  if (GetPixels() == nullptr) return Code(SaveResult::kEmptySurface);
  if (!platform::HasPngEncoder()) return Code(SaveResult::kNoPngEncoder);
  const std::int32_t width = size_.right;
  const std::int32_t height = size_.bottom;
  auto rgba = platform::TryAllocArray<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4);
  if (!rgba) return Code(SaveResult::kNoMemory);
  std::uint8_t* out = rgba.get();
  for (std::int32_t y = 0; y < height; ++y) {
    const Pixel32* row = RowTable()[y];
    for (std::int32_t x = 0; x < width; ++x, out += 4) {
      out[0] = static_cast<std::uint8_t>(row[x] >> 16);
      out[1] = static_cast<std::uint8_t>(row[x] >> 8);
      out[2] = static_cast<std::uint8_t>(row[x]);
      out[3] = static_cast<std::uint8_t>(row[x] >> 24);
    }
  }
  std::vector<std::uint8_t> png;
  if (!platform::EncodePng(rgba.get(), width, height, png) || png.size() > 0xFFFFFFFFu) {
    return Code(SaveResult::kNoMemory);
  }
  return FileImage::Write(fileName, png.data(), static_cast<std::uint32_t>(png.size()));
}

std::int32_t Surface::SavePng(std::string_view fileName) const {
  return impl_ ? impl_->SavePng(fileName) : Code(SaveResult::kEmptySurface);
}

}  // namespace dusk
