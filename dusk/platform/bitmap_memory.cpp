// The in-memory graphics layer: contexts and DIB sections are small objects
// on the heap, and a section's pixels one zeroed block.
#include <cstring>
#include <limits>

#include "dusk/base/alloc.h"
#include "dusk/platform/bitmap.h"
#include "dusk/platform/bitmap_internal.h"

namespace dusk::platform {

// Linked to a context through two raw pointers, selectedInto here and DeviceContext::bitmap there.
// They must change together: each is set only when the other is, and neither end owns the other.
struct Bitmap {
  std::unique_ptr<std::uint8_t[]> pixels;
  std::int32_t width = 0;
  std::int32_t height = 0;  // rows, positive
  std::int32_t bitCount = 0;
  bool topDown = true;
  // Bytes from one row to the next in memory, padding included; positive even when rows are
  // bottom-up.
  std::size_t stride = 0;
  DeviceContext* selectedInto = nullptr;
};

struct DeviceContext {
  bool screen = false;
  Bitmap* bitmap = nullptr;
};

namespace {

DeviceContext* NewContext(bool screen) {
  std::unique_ptr<DeviceContext> dc = TryMake<DeviceContext>();
  if (!dc) return nullptr;
  dc->screen = screen;
  return dc.release();
}

// Clears the bitmap's back link first, so that it does not point at a freed context and
// DeleteObject will accept the bitmap afterwards. The bitmap itself is not freed.
void FreeContext(DeviceContext* dc) {
  if (dc->bitmap != nullptr) dc->bitmap->selectedInto = nullptr;
  std::unique_ptr<DeviceContext> owned(dc);
}

// Works for both row orders because rowStep is negative for bottom-up bitmaps. It checks no
// bounds, so the caller must have tested x and y against the view.
std::uint8_t* PixelAt(const BitmapView& view, std::int32_t x, std::int32_t y) {
  return view.bits + y * view.rowStep + static_cast<std::ptrdiff_t>(x) * (view.bitCount / 8);
}

}  // namespace

DeviceContext* GetScreenDc() { return NewContext(true); }

void ReleaseScreenDc(DeviceContext* dc) {
  if (dc != nullptr && dc->screen) FreeContext(dc);
}

Bitmap* CreateDibSection(DeviceContext* dc, const BitmapInfoHeader& header, std::uint32_t usage,
                         void** bits) {
  // Cleared before the checks so that every failure below leaves the caller with null.
  if (bits != nullptr) *bits = nullptr;
  if (dc == nullptr || bits == nullptr || usage != kDibRgbColors || header.size != 40 ||
      header.planes != 1 || header.compression != kBiRgb ||
      (header.bitCount != 24 && header.bitCount != 32) || header.width <= 0 || header.height == 0 ||
      header.height == std::numeric_limits<std::int32_t>::min()) {
    return nullptr;
  }
  std::int64_t rows = header.height < 0 ? -std::int64_t{header.height} : header.height;
  // Rows of 24-bit pixels are padded to 4 bytes: width 5 gives (15 + 3) / 4 * 4 = 16. The 64-bit
  // arithmetic keeps a large width from overflowing before the limit is tested.
  std::int64_t stride = header.bitCount == 32 ? std::int64_t{header.width} * 4
                                              : (std::int64_t{header.width} * 3 + 3) / 4 * 4;
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  // Testing stride first keeps the product within 64 bits. Width 0x4000 at 32 bits with 0x8000
  // rows gives 0x80000000 bytes, one over the limit.
  if (stride > kMax || stride * rows > kMax) return nullptr;
  std::unique_ptr<Bitmap> bitmap = TryMake<Bitmap>();
  if (!bitmap) return nullptr;
  std::size_t bytes = static_cast<std::size_t>(stride * rows);
  bitmap->pixels = TryAllocArray<std::uint8_t>(bytes);
  if (!bitmap->pixels) return nullptr;
  std::memset(bitmap->pixels.get(), 0, bytes);
  bitmap->width = header.width;
  bitmap->height = static_cast<std::int32_t>(rows);
  bitmap->bitCount = header.bitCount;
  bitmap->topDown = header.height < 0;
  bitmap->stride = static_cast<std::size_t>(stride);
  *bits = bitmap->pixels.get();
  // The caller owns the bitmap from here; *bits points into its block and is valid only until
  // DeleteObject.
  return bitmap.release();
}

DeviceContext* CreateCompatibleDc(DeviceContext*) { return NewContext(false); }

Bitmap* SelectObject(DeviceContext* dc, Bitmap* bitmap) {
  if (dc == nullptr || bitmap == nullptr || dc->screen) return nullptr;
  if (bitmap->selectedInto != nullptr && bitmap->selectedInto != dc) return nullptr;
  Bitmap* previous = dc->bitmap;
  // Unlinking the old bitmap comes before linking the new one, so selecting the same bitmap again
  // ends with selectedInto set, and returns that bitmap.
  if (previous != nullptr) previous->selectedInto = nullptr;
  dc->bitmap = bitmap;
  bitmap->selectedInto = dc;
  return previous;
}

BitmapView ViewSelectedBitmap(DeviceContext* dc) {
  BitmapView view;
  if (dc == nullptr || dc->bitmap == nullptr) return view;
  const Bitmap& b = *dc->bitmap;
  std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(b.stride);
  view.width = b.width;
  view.height = b.height;
  view.bitCount = b.bitCount;
  view.rowStep = b.topDown ? stride : -stride;
  // In a bottom-up block the top row is the last one: with 2 rows of stride 4, bits is 4 bytes in
  // and rowStep is -4.
  view.bits = b.topDown ? b.pixels.get() : b.pixels.get() + (b.height - 1) * stride;
  return view;
}

std::uint32_t GetPixel(DeviceContext* dc, std::int32_t x, std::int32_t y) {
  BitmapView view = ViewSelectedBitmap(dc);
  // A null context or one without a bitmap gives a view of width and height 0, so this test
  // rejects every point before bits is used.
  if (x < 0 || y < 0 || x >= view.width || y >= view.height) return kInvalidColor;
  const std::uint8_t* p = PixelAt(view, x, y);
  return static_cast<std::uint32_t>(p[2]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[0]) << 16);
}

std::uint32_t SetPixel(DeviceContext* dc, std::int32_t x, std::int32_t y, std::uint32_t color) {
  BitmapView view = ViewSelectedBitmap(dc);
  if (x < 0 || y < 0 || x >= view.width || y >= view.height) return kInvalidColor;
  // StorePixel wants red in the high byte, so red and blue trade places: 0x00332211 becomes
  // 0x00112233, stored as bytes 33, 22, 11. The top byte of color is dropped.
  StorePixel(PixelAt(view, x, y), view.bitCount,
             ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu));
  return color & 0xFFFFFFu;
}

std::int32_t GetDeviceCaps(DeviceContext* dc, std::int32_t index) {
  if (dc == nullptr) return 0;
  return (index == kLogPixelsX || index == kLogPixelsY) ? kDotsPerInch : 0;
}

bool DeleteDc(DeviceContext* dc) {
  if (dc == nullptr || dc->screen) return false;
  FreeContext(dc);
  return true;
}

bool DeleteObject(Bitmap* bitmap) {
  // Refusing a selected bitmap keeps its context from holding a pointer to freed memory.
  if (bitmap == nullptr || bitmap->selectedInto != nullptr) return false;
  std::unique_ptr<Bitmap> owned(bitmap);
  return true;
}

}  // namespace dusk::platform
