// The fused variant pass: the canvas's gray levels once, each variant's
// tinted rows straight into the bytes of its bitmap file.
#include <algorithm>
#include <cstring>

#include "dusk/batch/batch.h"
#include "dusk/file/file.h"

namespace dusk {
namespace {

// The pixel data starts 54 bytes in: a 14-byte file header and the 40-byte info header.
constexpr std::size_t kHeaderSize = 54;
constexpr std::size_t kRowBytes = 3 * kCanvasWidth;  // a multiple of 4: no padding
constexpr std::size_t kFileSize = kHeaderSize + kRowBytes * kCanvasHeight;
static_assert(kRowBytes % 4 == 0);

// Stores the low bytes of v, lowest first, whatever the processor's byte order. bytes must be at
// most 4, since a shift by 32 is undefined.
void PutLe(std::uint8_t* p, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The header Save writes: 40-byte info header, 24 bits, bottom-up rows,
// 3780 pixels per metre.
void PutHeader(std::uint8_t* p) {
  // Fields not written below must read as zero, and the buffer still holds the previous file's
  // header when it is reused.
  std::memset(p, 0, kHeaderSize);
  p[0] = 'B';
  p[1] = 'M';
  PutLe(p + 2, kFileSize, 4);
  PutLe(p + 10, kHeaderSize, 4);
  PutLe(p + 14, 40, 4);
  PutLe(p + 18, kCanvasWidth, 4);
  PutLe(p + 22, kCanvasHeight, 4);
  PutLe(p + 26, 1, 2);
  PutLe(p + 28, 24, 2);
  PutLe(p + 38, 3780, 4);
  PutLe(p + 42, 3780, 4);
}

}  // namespace

void VariantPass::SetPicture(const Surface& source, std::int32_t x, std::int32_t y,
                             SimdTarget form) {
  // resize leaves old gray levels in place. Only covered_ tells which of them belong to the
  // current picture, so it is emptied before the early returns.
  gray_.resize(std::size_t{kCanvasWidth} * kCanvasHeight);
  covered_ = Rect{};
  const SurfaceImpl* impl = source.GetImpl();
  if (impl == nullptr || impl->GetPixels() == nullptr) return;
  const Rect size = impl->SizeRect();
  // Where Blt puts the source: its rectangle at (x, y), cut to the canvas.
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  // The sum is taken in 64 bits, because x plus the width can overflow 32 bits for far placements.
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + size.right, kCanvasWidth);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + size.bottom, kCanvasHeight);
  if (left >= right || top >= bottom) return;
  covered_ = Rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                  static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
  Pixel32* const* rows = impl->RowTable();
  for (std::int32_t row = covered_.top; row < covered_.bottom; ++row) {
    // At y = -10 canvas row 0 reads source row 10. A negative x skips the source's first columns
    // in the same way.
    const Pixel32* from = rows[row - y] + (covered_.left - x);
    GrayRow(from, covered_.right - covered_.left,
            gray_.data() + std::size_t(row) * kCanvasWidth + covered_.left, form);
  }
}

std::span<const std::uint8_t> VariantPass::FileBytes(GrayTint tint, SimdTarget form) {
  file_.resize(kFileSize);
  // With no gray levels, as after Release, no row may be read, so the whole canvas comes out
  // black.
  if (gray_.empty()) covered_ = Rect{};
  PutHeader(file_.data());
  // For columns 10 to 30 this gives 30 bytes of black, 60 tinted and 1830 black, together one row
  // of 1920.
  const std::size_t before = 3 * std::size_t(covered_.left);
  const std::size_t inside = 3 * std::size_t(covered_.right - covered_.left);
  for (std::int32_t row = 0; row < kCanvasHeight; ++row) {
    // The top row is the file's last.
    std::uint8_t* out =
        file_.data() + kHeaderSize + std::size_t(kCanvasHeight - 1 - row) * kRowBytes;
    if (row < covered_.top || row >= covered_.bottom) {
      // file_ is reused between variants, so uncovered bytes must be cleared each time.
      std::memset(out, 0, kRowBytes);
      continue;
    }
    std::memset(out, 0, before);
    TintGrayRow(gray_.data() + std::size_t(row) * kCanvasWidth + covered_.left,
                covered_.right - covered_.left, tint, out + before, form);
    std::memset(out + before + inside, 0, kRowBytes - before - inside);
  }
  // The span views file_, so it holds only until the next FileBytes or Release.
  return file_;
}

std::int32_t VariantPass::Write(std::string_view fileName, GrayTint tint) {
  const std::span<const std::uint8_t> bytes = FileBytes(tint);
  return FileImage::Write(fileName, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void VariantPass::Release() {
  // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
  std::vector<std::uint8_t>().swap(gray_);
  std::vector<std::uint8_t>().swap(file_);
  covered_ = {};
}

}  // namespace dusk
