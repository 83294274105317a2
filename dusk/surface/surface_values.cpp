// The handle as a value: moving, cloning, and its pixels as spans. Every
// access goes through the row table and the bytes per row, so it holds for
// rows with a gap between them as well.
#include <type_traits>

#include "dusk/surface/surface.h"

namespace dusk {

static_assert(std::is_nothrow_move_constructible_v<Surface>);
static_assert(std::is_nothrow_move_assignable_v<Surface>);
static_assert(!std::is_copy_constructible_v<Surface>);

Surface::Surface(Surface&& other) noexcept = default;

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this != &other) impl_ = std::move(other.impl_);
  return *this;
}

// Gives nullopt only when the new handle has no implementation or CopyFrom fails. A source without
// an implementation skips the copy, so its clone is an empty surface that can still be filled.
std::optional<Surface> Surface::Clone() const {
  Surface copy;
  if (!copy.impl_) return std::nullopt;
  if (impl_ && copy.impl_->CopyFrom(*impl_) != 0) return std::nullopt;
  return std::optional<Surface>(std::move(copy));
}

std::int32_t SurfaceImpl::CopyFrom(const SurfaceImpl& source) {
  if (&source == this) return 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  source.GetSize(width, height);
  colorKey_ = source.colorKey_;
  // The key is already taken over at this point, so an empty source still passes it on. A zero
  // width ends here, before Allocate is asked for a picture without pixels.
  if (width == 0) return Release();
  if (Allocate(width, height) != 0) return 1;
  // Row by row through both tables, since the two surfaces may differ in bytes per row.
  for (std::int32_t y = 0; y < height; ++y) {
    MovePixels(rowTable_[y], source.RowTable()[y], static_cast<std::size_t>(width));
  }
  isLoaded_ = source.isLoaded_;
  hasAlpha_ = source.hasAlpha_;
  return 0;
}

std::int32_t Surface::Width() const { return Dimensions().width; }

std::int32_t Surface::Height() const { return Dimensions().height; }

dusk::Size Surface::Dimensions() const {
  dusk::Size size;
  GetSize(size.width, size.height);
  return size;
}

std::int32_t Surface::Stride() const {
  // A handle without an implementation has height 0 too, so this check also guards the pointer
  // used below.
  if (Height() == 0) return 0;
  return impl_->BytesPerRow() / static_cast<std::int32_t>(sizeof(Pixel32));
}

std::span<Pixel32> Surface::Pixels() {
  const dusk::Size size = Dimensions();
  if (size.height == 0) return {};
  // The span ends at the last pixel, not at the end of its stride: 3 by 2 with a stride of 4 gives
  // 1 * 4 + 3 = 7 pixels, the gap after row 0 included.
  return {impl_->RowTable()[0],
          std::size_t(size.height - 1) * std::size_t(Stride()) + std::size_t(size.width)};
}

std::span<const Pixel32> Surface::Pixels() const { return const_cast<Surface&>(*this).Pixels(); }

std::span<Pixel32> Surface::Row(std::int32_t y) {
  const dusk::Size size = Dimensions();
  if (y < 0 || y >= size.height) return {};
  return {impl_->RowTable()[y], std::size_t(size.width)};
}

std::span<const Pixel32> Surface::Row(std::int32_t y) const {
  return const_cast<Surface&>(*this).Row(y);
}

Pixel32 Surface::At(std::int32_t x, std::int32_t y) const { return GetPixel(x, y); }

}  // namespace dusk
