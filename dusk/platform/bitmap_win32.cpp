// The graphics layer on GDI. Handles pass through as the opaque types of the
// header; the checks GDI does not make (the sections the library accepts,
// exact results without a bitmap, buffers of a known length) are made here,
// so both targets keep one contract.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "dusk/base/alloc.h"
#include "dusk/platform/bitmap.h"

namespace dusk::platform {
namespace {

HDC Native(DeviceContext* dc) { return reinterpret_cast<HDC>(dc); }
HBITMAP Native(Bitmap* bitmap) { return reinterpret_cast<HBITMAP>(bitmap); }
Bitmap* Wrap(HGDIOBJ bitmap) { return reinterpret_cast<Bitmap*>(bitmap); }

bool IsMemoryDc(DeviceContext* dc) {
  return dc != nullptr && GetObjectType(Native(dc)) == OBJ_MEMDC;
}

bool IsDibSection(HGDIOBJ object, DIBSECTION* section) {
  return object != nullptr &&
         GetObjectA(object, sizeof(DIBSECTION), section) == static_cast<int>(sizeof(DIBSECTION));
}

// Whether (x, y) is a pixel of the section selected into dc. GDI would
// answer for a context's own 1 x 1 bitmap, and Wine also for points outside.
bool HasPixel(DeviceContext* dc, std::int32_t x, std::int32_t y) {
  DIBSECTION s;
  return dc != nullptr && x >= 0 && y >= 0 &&
         IsDibSection(GetCurrentObject(Native(dc), OBJ_BITMAP), &s) && x < s.dsBm.bmWidth &&
         y < s.dsBm.bmHeight;
}

bool IsAcceptedSection(const BitmapInfoHeader& h) {
  if (h.size != 40 || h.planes != 1 || h.compression != kBiRgb ||
      (h.bitCount != 24 && h.bitCount != 32) || h.width <= 0 || h.height == 0 ||
      h.height == std::numeric_limits<std::int32_t>::min()) {
    return false;
  }
  std::int64_t rows = h.height < 0 ? -std::int64_t{h.height} : h.height;
  std::int64_t stride =
      h.bitCount == 32 ? std::int64_t{h.width} * 4 : (std::int64_t{h.width} * 3 + 3) / 4 * 4;
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  return stride <= kMax && stride * rows <= kMax;
}

// A bitmap selected into some context cannot be selected into a scratch one.
bool IsSelected(HBITMAP bitmap) {
  HDC scratch = CreateCompatibleDC(nullptr);
  if (scratch == nullptr) return true;
  HGDIOBJ previous = ::SelectObject(scratch, bitmap);
  if (previous != nullptr) ::SelectObject(scratch, previous);
  DeleteDC(scratch);
  return previous == nullptr;
}

// The header GDI reports for a section does not keep the sign of its height,
// so the row order is asked of the pixels: the first byte of the memory is
// flipped for a moment and the top-left pixel is read.
bool MemoryStartsWithTopRow(HDC dc, std::uint8_t* memory) {
  GdiFlush();
  COLORREF before = ::GetPixel(dc, 0, 0);
  memory[0] ^= 0xFF;
  COLORREF after = ::GetPixel(dc, 0, 0);
  memory[0] ^= 0xFF;
  return before != after;
}

}  // namespace

DeviceContext* GetScreenDc() { return reinterpret_cast<DeviceContext*>(GetDC(nullptr)); }

void ReleaseScreenDc(DeviceContext* dc) {
  if (dc != nullptr && GetObjectType(Native(dc)) == OBJ_DC) ReleaseDC(nullptr, Native(dc));
}

Bitmap* CreateDibSection(DeviceContext* dc, const BitmapInfoHeader& header, std::uint32_t usage,
                         void** bits) {
  if (bits != nullptr) *bits = nullptr;
  if (dc == nullptr || bits == nullptr || usage != kDibRgbColors || !IsAcceptedSection(header)) {
    return nullptr;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = header.width;
  info.bmiHeader.biHeight = header.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = header.bitCount;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(Native(dc), &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  *bits = pixels;
  return Wrap(bitmap);
}

DeviceContext* CreateCompatibleDc(DeviceContext* reference) {
  return reinterpret_cast<DeviceContext*>(CreateCompatibleDC(Native(reference)));
}

Bitmap* SelectObject(DeviceContext* dc, Bitmap* bitmap) {
  if (!IsMemoryDc(dc) || bitmap == nullptr) return nullptr;
  HGDIOBJ previous = ::SelectObject(Native(dc), Native(bitmap));
  DIBSECTION section;
  return IsDibSection(previous, &section) ? Wrap(previous) : nullptr;
}

BitmapView ViewSelectedBitmap(DeviceContext* dc) {
  BitmapView view;
  DIBSECTION s;
  if (dc == nullptr || !IsDibSection(GetCurrentObject(Native(dc), OBJ_BITMAP), &s)) return view;
  auto* top = static_cast<std::uint8_t*>(s.dsBm.bmBits);
  std::ptrdiff_t stride = s.dsBm.bmWidthBytes;
  bool topDown = MemoryStartsWithTopRow(Native(dc), top);
  view.width = s.dsBm.bmWidth;
  view.height = s.dsBm.bmHeight;
  view.bitCount = s.dsBm.bmBitsPixel;
  view.rowStep = topDown ? stride : -stride;
  view.bits = topDown ? top : top + (view.height - 1) * stride;
  return view;
}

std::uint32_t GetPixel(DeviceContext* dc, std::int32_t x, std::int32_t y) {
  if (!HasPixel(dc, x, y)) return kInvalidColor;
  return ::GetPixel(Native(dc), x, y);
}

std::uint32_t SetPixel(DeviceContext* dc, std::int32_t x, std::int32_t y, std::uint32_t color) {
  if (!HasPixel(dc, x, y)) return kInvalidColor;
  COLORREF set = ::SetPixel(Native(dc), x, y, color & 0xFFFFFFu);
  return set == CLR_INVALID ? kInvalidColor : set & 0xFFFFFFu;
}

// Only the resolution is asked for; the other answers of a real device
// would make results depend on the screen.
std::int32_t GetDeviceCaps(DeviceContext* dc, std::int32_t index) {
  if (dc == nullptr || (index != kLogPixelsX && index != kLogPixelsY)) return 0;
  return ::GetDeviceCaps(Native(dc), index);
}

bool DeleteDc(DeviceContext* dc) { return IsMemoryDc(dc) && DeleteDC(Native(dc)) != FALSE; }

bool DeleteObject(Bitmap* bitmap) {
  // GDI would put off deleting a selected bitmap and report success.
  if (bitmap == nullptr || IsSelected(Native(bitmap))) return false;
  return ::DeleteObject(Native(bitmap)) != FALSE;
}

}  // namespace dusk::platform
