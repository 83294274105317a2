// A surface over the caller's pixels: only the row table is the surface's
// own, so every operation, which reaches rows through it, works unchanged,
// and Release, which frees only what the surface allocated, never frees the
// caller's memory.
#include "dusk/base/alloc.h"
#include "dusk/base/picture_size.h"
#include "dusk/surface/surface.h"

namespace dusk {
namespace {

constexpr std::int32_t Code(WrapResult result) { return static_cast<std::int32_t>(result); }

WrapResult CheckView(std::span<Pixel32> pixels, std::int32_t width, std::int32_t height,
                     std::int32_t stride) {
  if (pixels.data() == nullptr) return WrapResult::kNullPixels;
  if (width <= 0 || height <= 0) return WrapResult::kSideNotPositive;
  if (stride < width) return WrapResult::kStrideTooShort;
  if (!platform::SurfaceSizeFits(stride, height)) return WrapResult::kTooLarge;
  // Within the surface rule the count fits 32 bits.
  const std::size_t needed = std::size_t(height - 1) * std::size_t(stride) + std::size_t(width);
  if (pixels.size() < needed) return WrapResult::kSpanTooSmall;
  return WrapResult::kWrapped;
}

}  // namespace

std::int32_t SurfaceImpl::Wrap(std::span<Pixel32> pixels, std::int32_t width, std::int32_t height,
                               std::int32_t stride) {
  const WrapResult check = CheckView(pixels, width, height, stride);
  if (check != WrapResult::kWrapped) return Code(check);
  auto rows = platform::TryAllocArray<Pixel32*>(static_cast<std::size_t>(height));
  if (!rows) return Code(WrapResult::kNoMemory);
  Release();
  for (std::int32_t y = 0; y < height; ++y) rows[y] = pixels.data() + std::size_t(y) * stride;
  rowTable_ = std::move(rows);
  pixels_ = pixels.data();
  size_ = Rect{0, 0, width, height};
  bytesPerRow_ = stride * 4;
  return Code(WrapResult::kWrapped);
}

std::int32_t Surface::Wrap(std::span<Pixel32> pixels, std::int32_t width, std::int32_t height,
                           std::int32_t stride) {
  return impl_ ? impl_->Wrap(pixels, width, height, stride) : Code(WrapResult::kNoMemory);
}

bool Surface::IsWrapped() const { return impl_ && impl_->IsWrapped(); }

}  // namespace dusk
