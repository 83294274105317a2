// SetDiBitsToDevice on GDI. GDI trusts the header for the length of the
// color table and of the pixel data; the library hands it buffers whose
// length it knows, so the header is checked here and GDI reads copies where
// it could read past the caller's buffers: a color table padded to its full
// length (missing entries black), short rows padded to a whole stride, and
// an RLE stream closed with an end-of-bitmap code.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dusk/base/alloc.h"
#include "dusk/image/dib_format.h"
#include "dusk/image/dib_render.h"
#include "dusk/platform/bitmap.h"

namespace dusk::platform {
namespace {

constexpr std::size_t kSizeImageOffset = 20;

bool IsRle(const DibFormat& f) { return f.compression == kBiRle8 || f.compression == kBiRle4; }

// The header, masks and a whole color table of 256 entries.
std::unique_ptr<std::uint8_t[]> PaddedInfo(const std::uint8_t* info, std::size_t infoSize,
                                           const DibFormat& f) {
  std::size_t size = f.colorTableOffset + 256 * f.colorEntrySize;
  std::unique_ptr<std::uint8_t[]> copy = TryAllocArray<std::uint8_t>(size);
  if (!copy) return copy;
  std::memset(copy.get(), 0, size);
  std::memcpy(copy.get(), info, std::min(infoSize, size));
  return copy;
}

// The pixel data GDI may read: the caller's when it is long enough.
struct PixelData {
  std::unique_ptr<std::uint8_t[]> copy;
  const void* bits = nullptr;
  std::size_t size = 0;
};

bool PreparePixels(const DibFormat& f, std::int64_t scanLines, const std::uint8_t* data,
                   std::size_t dataSize, PixelData* out) {
  std::size_t needed = IsRle(f) ? dataSize + 2
                                : static_cast<std::size_t>(DibStride(f.width, f.bitCount) *
                                                           static_cast<std::uint64_t>(scanLines));
  if (!IsRle(f) && dataSize >= needed) {
    out->bits = data;
    out->size = dataSize;
    return true;
  }
  out->copy = TryAllocArray<std::uint8_t>(needed);
  if (!out->copy) return false;
  std::memset(out->copy.get(), 0, needed);
  std::memcpy(out->copy.get(), data, std::min(dataSize, needed));
  if (IsRle(f)) out->copy[needed - 1] = 1;  // 0, 1: end of bitmap
  out->bits = out->copy.get();
  out->size = needed;
  return true;
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

bool RendererDraws(const DibFormat& f) {
  return IsDrawableDib(f) && f.bitCount != 2 && f.compression != kBiAlphaBitfields;
}

std::int32_t SetDiBitsToDevice(DeviceContext* dc, std::int32_t xDest, std::int32_t yDest,
                               std::int32_t width, std::int32_t height, std::int32_t xSrc,
                               std::int32_t ySrc, std::int32_t startScan, std::int32_t numScans,
                               const void* bits, std::size_t bitsSize, const void* info,
                               std::size_t infoSize, std::uint32_t usage) {
  const auto* header = static_cast<const std::uint8_t*>(info);
  const auto* data = static_cast<const std::uint8_t*>(bits);
  DibFormat f;
  if (usage != kDibRgbColors || !ParseDibHeader(header, infoSize, &f) || !IsDrawableDib(f)) {
    return 0;
  }
  if (ViewSelectedBitmap(dc).bits == nullptr || startScan < 0 || numScans <= 0 || data == nullptr) {
    return 0;
  }
  std::int64_t scanEnd = std::min<std::int64_t>(std::int64_t{startScan} + numScans, f.Rows());
  if (scanEnd <= startScan) return 0;
  std::int64_t scanLines = scanEnd - startScan;
  if (!DibRowsFit(f, scanLines, bitsSize)) return 0;

  if (width <= 0 || height <= 0) return static_cast<std::int32_t>(scanLines);

  std::unique_ptr<std::uint8_t[]> paddedInfo = PaddedInfo(header, infoSize, f);
  PixelData pixels;
  if (!paddedInfo || !PreparePixels(f, scanLines, data, bitsSize, &pixels)) return 0;
  if (IsRle(f))
    PutLe32(paddedInfo.get() + kSizeImageOffset, static_cast<std::uint32_t>(pixels.size));

  // GDI counts the source rows of a bottom-up picture from its bottom row.
  std::int64_t ySrcGdi = f.TopDown() ? ySrc : f.Rows() - ySrc - height;
  if (ySrcGdi < INT32_MIN || ySrcGdi > INT32_MAX) return 0;
  int drawn =
      ::SetDIBitsToDevice(reinterpret_cast<HDC>(dc), xDest, yDest, static_cast<DWORD>(width),
                          static_cast<DWORD>(height), xSrc, static_cast<int>(ySrcGdi),
                          static_cast<UINT>(startScan), static_cast<UINT>(scanLines), pixels.bits,
                          reinterpret_cast<const BITMAPINFO*>(paddedInfo.get()), DIB_RGB_COLORS);
  return drawn == 0 ? 0 : static_cast<std::int32_t>(scanLines);
}

}  // namespace dusk::platform
