/*
 * Manages the pixel storage of a 32-bit surface and the small operations that need no blit
 * arithmetic of their own. Allocate sets the block, row table, size and row pitch together, and
 * Release resets them together, so an empty surface has size 0 x 0 and the bounds tests reject
 * every point before the null row table is read. Single pixels and partial fills go through the
 * row table. BltByRate and BltAuto only choose a blit, by the source's alpha flag, and pass its
 * result on.
 */
#include "dusk/surface/surface_impl.h"

#include <algorithm>
#include <cstring>

#include "dusk/base/alloc.h"
#include "dusk/base/picture_size.h"
#include "dusk/surface/surface.h"

namespace dusk {

SurfaceImpl::SurfaceImpl() = default;

SurfaceImpl::~SurfaceImpl() { Release(); }

std::int32_t SurfaceImpl::Allocate(std::int32_t width, std::int32_t height) {
  Release();
  // The block holds width x height x 4 bytes and 7 more for the 8-byte
  // alignment; with the row table it fits signed 32-bit sizes.
  if (!platform::SurfaceSizeFits(width, height)) return 1;
  // The 7 spare bytes let the first pixel move up to a multiple of 8: an address ending in hex 3
  // becomes A after adding 7, then 8 after masking.
  const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4 + 7;
  auto block = platform::TryAllocArray<std::uint8_t>(bytes);
  auto rows = platform::TryAllocArray<Pixel32*>(static_cast<std::size_t>(height));
  if (!block || !rows) return 1;
  auto address = reinterpret_cast<std::uintptr_t>(block.get());
  auto* pixels = reinterpret_cast<Pixel32*>((address + 7) & ~std::uintptr_t{7});
  for (std::int32_t y = 0; y < height; ++y) rows[y] = pixels + std::size_t(y) * width;
  // Members change only once both allocations have succeeded; an earlier return frees the locals
  // and leaves the surface empty.
  block_ = std::move(block);
  rowTable_ = std::move(rows);
  pixels_ = pixels;
  size_ = Rect{0, 0, width, height};
  bytesPerRow_ = width * 4;
  return 0;
}

std::int32_t SurfaceImpl::Create(std::int32_t width, std::int32_t height) {
  if (Allocate(width, height) != 0) return 1;
  std::memset(pixels_, 0, std::size_t(width) * std::size_t(height) * sizeof(Pixel32));
  return 0;
}

std::int32_t SurfaceImpl::Release() {
  // For a wrapped surface block_ is already null, so the caller's pixels are not freed. The colour
  // key is deliberately not reset here.
  block_.reset();
  rowTable_.reset();
  pixels_ = nullptr;
  size_ = Rect{};
  bytesPerRow_ = 0;
  isLoaded_ = false;
  hasAlpha_ = false;
  return 0;
}

std::int32_t SurfaceImpl::Clear(std::uint32_t color, const Rect* rect) {
  if (pixels_ == nullptr) return 1;
  if (color == 0xFFFFFFFFu) color = 0;
  // Rows without gaps are filled at once; a wrapped surface's row by row.
  if (rect == nullptr && bytesPerRow_ == size_.right * 4) {
    std::fill_n(pixels_, std::size_t(size_.right) * std::size_t(size_.bottom), color);
    return 0;
  }
  // Clipped like every other operation with a rectangle.
  const Rect r = ClipToSize(rect);
  if (r.IsEmpty()) return 0;
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    std::fill_n(rowTable_[y] + r.left, r.right - r.left, color);
  }
  return 0;
}

void SurfaceImpl::GetSize(std::int32_t& width, std::int32_t& height) const {
  width = pixels_ ? size_.right : 0;
  height = pixels_ ? size_.bottom : 0;
}

Pixel32 SurfaceImpl::GetPixel(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= size_.right || y >= size_.bottom) return 0;
  return rowTable_[y][x];
}

// A rectangle wholly outside comes back inverted: left 90, right 120 on a width of 64 gives left
// 90, right 64. Test for empty before using the width as a count.
Rect SurfaceImpl::ClipToSize(const Rect* rect) const {
  const Rect& r = rect ? *rect : size_;
  return Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, size_.right),
              std::min(r.bottom, size_.bottom)};
}

std::int32_t SurfaceImpl::SetColorKey(std::int32_t red, std::int32_t green, std::int32_t blue) {
  colorKey_ = static_cast<std::uint32_t>(red) * 65536u + static_cast<std::uint32_t>(green) * 256u +
              static_cast<std::uint32_t>(blue);
  return 0;
}

std::int32_t SurfaceImpl::SetColorKeyAt(std::int32_t x, std::int32_t y) {
  if (x < 0 || y < 0 || x >= size_.right || y >= size_.bottom) return 1;
  colorKey_ = rowTable_[y][x] & 0x00FFFFFFu;
  return 0;
}

std::int32_t SurfaceImpl::BltByRate(const Surface& src, std::int32_t x, std::int32_t y,
                                    std::int32_t rate, const Rect* srcRect, const Size* dstSize,
                                    const Rect* clip) {
  if (rate == 0) return 0;
  if (rate == 256) return BltAuto(src, x, y, srcRect, dstSize, clip);
  // Repeats the rate in three bytes: 64 gives 0x404040, and the subtraction below gives 0xBFBFBF,
  // 191 a channel. A rate of 256 would carry into the next byte, so it is handled above.
  std::uint32_t r = static_cast<std::uint32_t>(rate) * 0x010101u;
  if (src.HasAlpha()) return BltAlphaBlend(src, x, y, 0xFFFFFFu - r, r, srcRect, dstSize, clip);
  return BltKeyedBlend(src, x, y, 0xFFFFFFu - r, r, srcRect, dstSize, clip);
}

std::int32_t SurfaceImpl::BltAuto(const Surface& src, std::int32_t x, std::int32_t y,
                                  const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  if (src.HasAlpha()) return BltAlpha(src, x, y, srcRect, dstSize, clip);
  return BltKeyed(src, x, y, srcRect, dstSize, clip);
}

bool SurfaceImpl::HasAlpha() const { return hasAlpha_; }

bool& SurfaceImpl::AlphaFlag() { return hasAlpha_; }

std::int32_t SurfaceImpl::ReservedOperation(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                            std::int32_t, std::int32_t) {
  return 0;
}

std::int32_t SurfaceImpl::AlphaAt(std::int32_t x, std::int32_t y) const {
  if (hasAlpha_) return static_cast<std::int32_t>(GetPixel(x, y) >> 24);
  // GetPixel's 0 for an outside point would differ from a nonzero key and count as opaque, hence
  // the separate test.
  if (x < 0 || y < 0 || x >= size_.right || y >= size_.bottom) return 0;
  return rowTable_[y][x] == colorKey_ ? 0 : 255;
}

}  // namespace dusk
