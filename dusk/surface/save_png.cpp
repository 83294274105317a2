// Writing PNG files through the platform's encoder.
#include <vector>

#include "dusk/file/file.h"
#include "dusk/image/codecs/picture.h"
#include "dusk/surface/straight_rgba.h"
#include "dusk/surface/surface.h"

namespace dusk {
namespace {

constexpr std::int32_t Code(SaveResult result) { return static_cast<std::int32_t>(result); }

}  // namespace

std::int32_t SurfaceImpl::SavePng(std::string_view fileName) const {
  // Tested before the encoder, so an empty surface gives the same result in a build without one.
  if (GetPixels() == nullptr) return Code(SaveResult::kEmptySurface);
  if (!platform::HasPngEncoder()) return Code(SaveResult::kNoPngEncoder);
  const std::int32_t width = size_.right;
  const std::int32_t height = size_.bottom;
  // The row table may describe rows with gaps between them; this copy has none, so each row takes
  // exactly width x 4 bytes.
  const auto rgba = StraightRgba(RowTable(), width, height);
  if (!rgba) return Code(SaveResult::kNoMemory);
  std::vector<std::uint8_t> png;
  // FileImage::Write takes a 32-bit length, so a longer result is refused here rather than cut
  // short by the cast. A failed encoding shares the same code.
  if (!platform::EncodePng(rgba.get(), width, height, png) || png.size() > 0xFFFFFFFFu) {
    return Code(SaveResult::kNoMemory);
  }
  return FileImage::Write(fileName, png.data(), static_cast<std::uint32_t>(png.size()));
}

std::int32_t Surface::SavePng(std::string_view fileName) const {
  return impl_ ? impl_->SavePng(fileName) : Code(SaveResult::kEmptySurface);
}

}  // namespace dusk
