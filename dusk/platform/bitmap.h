// Bitmaps held by the platform's graphics layer: device contexts, DIB
// sections, pixel reads and writes. Drawing device-independent bitmaps into
// them is the image layer's (image/dib_render.h). The calls and their results
// follow the classic graphics interface the library was written for, so the
// Win32 build can map them one to one; this build keeps the pixels in memory.
//
// Ownership: every handle returned here is released with its own call
// (ReleaseScreenDc, DeleteDc, DeleteObject); the Unique* aliases do that on
// scope exit. A bitmap selected into a context cannot be deleted: delete the
// context first (or select another bitmap into it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace dusk::platform {

struct DeviceContext;  // opaque
struct Bitmap;         // opaque: a DIB section

// The 40-byte bitmap information header, field by field, as
// CreateDibSection takes it. Height < 0 means top-down rows.
struct BitmapInfoHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t clrImportant = 0;
};

// Compression values of a device-independent bitmap.
inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiRle8 = 1;
inline constexpr std::uint32_t kBiRle4 = 2;
inline constexpr std::uint32_t kBiBitfields = 3;
inline constexpr std::uint32_t kBiAlphaBitfields = 6;

// Color table usage: the table holds RGB quads (the only mode supported).
inline constexpr std::uint32_t kDibRgbColors = 0;

// GetDeviceCaps indices.
inline constexpr std::int32_t kLogPixelsX = 88;
inline constexpr std::int32_t kLogPixelsY = 90;
// This build's fixed resolution.
inline constexpr std::int32_t kDotsPerInch = 96;

// GetPixel's answer for a point without a pixel; SetPixel's failure.
inline constexpr std::uint32_t kInvalidColor = 0xFFFFFFFFu;

// The screen's context, or null when none is available. It has no bitmap
// of its own here: it serves as the reference for CreateDibSection and
// GetDeviceCaps.
DeviceContext* GetScreenDc();
void ReleaseScreenDc(DeviceContext* dc);

// A DIB section of width x |height| pixels, 24 or 32 bits per pixel, BI_RGB,
// no color table (header.size must be 40, planes 1). Rows are top-down when
// height < 0, bottom-up otherwise; the stride is width x 4 for 32 bits and
// width x 3 rounded up to a multiple of 4 for 24 bits. The pixel memory is
// zeroed and *bits receives its address (null on failure). Returns null when
// the header is not of that form, a dimension is 0 or negative, or the size
// does not fit in signed 32-bit byte counts, or there is no memory. usage
// must be kDibRgbColors.
Bitmap* CreateDibSection(DeviceContext* dc, const BitmapInfoHeader& header, std::uint32_t usage,
                         void** bits);

// A memory context without a bitmap; reference may be null (the screen).
DeviceContext* CreateCompatibleDc(DeviceContext* reference);

// Selects bitmap into a memory context; returns the bitmap selected before
// (null if none, or on failure: a null argument, the screen's context, or a
// bitmap already selected into another context).
Bitmap* SelectObject(DeviceContext* dc, Bitmap* bitmap);

// The pixel at (x, y) of the selected bitmap as 0x00BBGGRR, or kInvalidColor
// outside the bitmap or without one.
std::uint32_t GetPixel(DeviceContext* dc, std::int32_t x, std::int32_t y);

// Sets the pixel at (x, y) to exactly the red, green and blue of color
// (0x00BBGGRR; a 32-bit pixel's fourth byte becomes 0). Returns the color
// set, or kInvalidColor outside the bitmap or without one.
std::uint32_t SetPixel(DeviceContext* dc, std::int32_t x, std::int32_t y, std::uint32_t color);

// kLogPixelsX or kLogPixelsY: kDotsPerInch; other indices and a null
// context: 0.
std::int32_t GetDeviceCaps(DeviceContext* dc, std::int32_t index);

// Both return false for null; DeleteObject also refuses a selected bitmap.
bool DeleteDc(DeviceContext* dc);
bool DeleteObject(Bitmap* bitmap);

// What the context's selected bitmap holds, for code that reads or writes its
// pixels directly (a decoder drawing a picture). All zero without a bitmap.
struct BitmapView {
  std::uint8_t* bits = nullptr;  // the top row
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bitCount = 0;   // 24 or 32
  std::ptrdiff_t rowStep = 0;  // bytes from one row to the next one below
};
BitmapView ViewSelectedBitmap(DeviceContext* dc);

// Owning handles.
struct ScreenDcRelease {
  void operator()(DeviceContext* dc) const { ReleaseScreenDc(dc); }
};
struct DcDelete {
  void operator()(DeviceContext* dc) const { DeleteDc(dc); }
};
struct BitmapDelete {
  void operator()(Bitmap* bitmap) const { DeleteObject(bitmap); }
};
using UniqueScreenDc = std::unique_ptr<DeviceContext, ScreenDcRelease>;
using UniqueDc = std::unique_ptr<DeviceContext, DcDelete>;
using UniqueBitmap = std::unique_ptr<Bitmap, BitmapDelete>;

}  // namespace dusk::platform
