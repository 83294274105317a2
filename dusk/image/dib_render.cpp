// SetDiBitsToDevice: draws a device-independent bitmap into a DIB section.
// Each supported format decodes one stored row (or one RLE stream) into
// 0x00RRGGBB values that are stored in the destination's own layout. Every
// read is checked against the two buffers the caller gave.
#include <algorithm>
#include <array>
#include <bit>

#include "dusk/image/dib_format.h"
#include "dusk/image/dib_render.h"
#include "dusk/platform/bitmap.h"
#include "dusk/platform/bitmap_internal.h"

namespace dusk::platform {
namespace {

using Palette = std::array<std::uint32_t, 256>;

Palette ReadPalette(const std::uint8_t* info, const DibFormat& f) {
  Palette palette{};  // indices beyond the table draw black
  const std::uint8_t* entry = info + f.colorTableOffset;
  for (std::uint32_t i = 0; i < f.colorCount; ++i, entry += f.colorEntrySize) {
    palette[i] = LoadPixel(entry);
  }
  return palette;
}

// Widens an n-bit value to 8 bits by repeating its bits from the top.
std::uint8_t Widen(std::uint32_t value, int bits) {
  if (bits == 0) return 0;
  std::uint32_t out = 0;
  int filled = 0;
  while (filled < 8) {
    out = (out << bits) | value;
    filled += bits;
  }
  return static_cast<std::uint8_t>(out >> (filled - 8));
}

// One channel of a bit-field pixel: its mask, where it starts, how many low
// bits to drop to keep at most 8, and the widened value of each remainder.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int drop = 0;
  std::array<std::uint8_t, 256> widened{};

  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    int bits = std::bit_width(mask >> shift);
    drop = bits > 8 ? bits - 8 : 0;
    int kept = bits - drop;
    for (std::uint32_t v = 0; v < (1u << kept); ++v) widened[v] = Widen(v, kept);
  }
  std::uint32_t Of(std::uint32_t pixel) const { return widened[((pixel & mask) >> shift) >> drop]; }
};

struct Bitfields {
  Channel red, green, blue;
  explicit Bitfields(const DibFormat& f) : red(f.masks[0]), green(f.masks[1]), blue(f.masks[2]) {}
  std::uint32_t Of(std::uint32_t pixel) const {
    return (red.Of(pixel) << 16) | (green.Of(pixel) << 8) | blue.Of(pixel);
  }
};

// Where picture pixels land: picture columns [x0, x1) are visible and go to
// destination column x + xShift; picture row py goes to row py + yShift when
// it is visible.
struct Placement {
  BitmapView view;
  std::int64_t x0 = 0, x1 = 0, xShift = 0;
  std::int64_t y0 = 0, y1 = 0, yShift = 0;
  std::int64_t rows = 0;
  bool topDown = false;
  std::int64_t scanBegin = 0, scanEnd = 0;  // scan lines given

  std::int64_t RowOfScan(std::int64_t scan) const { return topDown ? scan : rows - 1 - scan; }
  bool RowVisible(std::int64_t py) const { return py >= y0 && py < y1; }
  std::uint8_t* Dest(std::int64_t px, std::int64_t py) const {
    return view.bits + (py + yShift) * view.rowStep + (px + xShift) * (view.bitCount / 8);
  }
};

// Stores rgbOf(px) for every visible column of picture row py.
template <typename RgbOf>
void EmitRow(const Placement& at, std::int64_t py, RgbOf rgbOf) {
  std::uint8_t* out = at.Dest(at.x0, py);
  const int step = at.view.bitCount / 8;
  for (std::int64_t px = at.x0; px < at.x1; ++px, out += step) {
    StorePixel(out, at.view.bitCount, rgbOf(px));
  }
}

void DecodeRow(const DibFormat& f, const Palette& palette, const Bitfields& fields,
               const std::uint8_t* row, const Placement& at, std::int64_t py) {
  const int bpp = f.bitCount;
  switch (bpp) {
    case 8:
      EmitRow(at, py, [&](std::int64_t px) { return palette[row[px]]; });
      break;
    case 16:
      EmitRow(at, py, [&](std::int64_t px) { return fields.Of(ReadLe16(row + 2 * px)); });
      break;
    case 24:
      EmitRow(at, py, [&](std::int64_t px) { return LoadPixel(row + 3 * px); });
      break;
    case 32:
      if (f.compression == kBiRgb) {
        EmitRow(at, py, [&](std::int64_t px) { return LoadPixel(row + 4 * px); });
      } else {
        EmitRow(at, py, [&](std::int64_t px) { return fields.Of(ReadLe32(row + 4 * px)); });
      }
      break;
    default:  // 1, 2 and 4 bits, the first pixel in the high bits of its byte
      EmitRow(at, py, [&](std::int64_t px) {
        const std::uint64_t bit = static_cast<std::uint64_t>(px) * bpp;
        return palette[(row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1)];
      });
  }
}

void DrawUncompressed(const DibFormat& f, const Palette& palette, const std::uint8_t* bits,
                      const Placement& at) {
  const Bitfields fields(f);
  const std::uint64_t stride = DibStride(f.width, f.bitCount);
  for (std::int64_t scan = at.scanBegin; scan < at.scanEnd; ++scan) {
    std::int64_t py = at.RowOfScan(scan);
    if (!at.RowVisible(py)) continue;
    DecodeRow(f, palette, fields, bits + static_cast<std::uint64_t>(scan - at.scanBegin) * stride,
              at, py);
  }
}

// RLE streams describe the picture from its bottom row up, pixel pairs of
// (count, index) or escapes: 0 end of line, 1 end of bitmap, 2 a move
// (right, up), 3-255 that many literal indices padded to an even byte count.
class RleDrawer {
 public:
  RleDrawer(const DibFormat& f, const Palette& palette, const Placement& at)
      : width_(f.width), nibbles_(f.compression == kBiRle4), palette_(palette), at_(at) {}

  void Run(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    while (i + 2 <= size && y_ < at_.rows) {
      unsigned count = data[i], value = data[i + 1];
      i += 2;
      if (count > 0) {
        for (unsigned k = 0; k < count; ++k) Put(nibbles_ ? Nibble(value, k) : value);
        continue;
      }
      if (value == 0) {
        x_ = 0;
        ++y_;
      } else if (value == 1) {
        return;
      } else if (value == 2) {
        if (i + 2 > size) return;
        x_ += data[i];
        y_ += data[i + 1];
        i += 2;
      } else {
        std::size_t bytes = nibbles_ ? (value + 1) / 2 : value;
        if (i + bytes > size) return;
        for (unsigned k = 0; k < value; ++k) {
          Put(nibbles_ ? Nibble(data[i + k / 2], k) : data[i + k]);
        }
        i += (bytes + 1) & ~std::size_t{1};
      }
    }
  }

 private:
  static unsigned Nibble(unsigned byte, unsigned k) { return k % 2 == 0 ? byte >> 4 : byte & 15; }

  void Put(unsigned index) {
    std::int64_t x = x_++;
    if (x >= width_ || x < at_.x0 || x >= at_.x1) return;
    if (y_ < at_.scanBegin || y_ >= at_.scanEnd) return;
    std::int64_t py = at_.RowOfScan(y_);
    if (!at_.RowVisible(py)) return;
    StorePixel(at_.Dest(x, py), at_.view.bitCount, palette_[index]);
  }

  const std::int64_t width_;
  const bool nibbles_;
  const Palette& palette_;
  const Placement& at_;
  std::int64_t x_ = 0;
  std::int64_t y_ = 0;  // scan line, from the bottom
};

// Intersects [a0, a1) with [b0, b1).
void Intersect(std::int64_t& a0, std::int64_t& a1, std::int64_t b0, std::int64_t b1) {
  a0 = std::max(a0, b0);
  a1 = std::min(a1, b1);
}

}  // namespace

bool RendererDraws(const DibFormat& format) { return IsDrawableDib(format); }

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
  Placement at;
  at.view = ViewSelectedBitmap(dc);
  if (at.view.bits == nullptr || startScan < 0 || numScans <= 0 || data == nullptr) return 0;
  at.rows = f.Rows();
  at.topDown = f.TopDown();
  at.scanBegin = startScan;
  at.scanEnd = std::min<std::int64_t>(std::int64_t{startScan} + numScans, at.rows);
  if (at.scanEnd <= at.scanBegin) return 0;
  if (!DibRowsFit(f, at.scanEnd - at.scanBegin, bitsSize)) return 0;

  at.xShift = std::int64_t{xDest} - xSrc;
  at.yShift = std::int64_t{yDest} - ySrc;
  at.x0 = xSrc;
  at.x1 = std::int64_t{xSrc} + std::max(width, 0);
  Intersect(at.x0, at.x1, 0, f.width);
  Intersect(at.x0, at.x1, -at.xShift, at.view.width - at.xShift);
  at.y0 = ySrc;
  at.y1 = std::int64_t{ySrc} + std::max(height, 0);
  Intersect(at.y0, at.y1, 0, at.rows);
  Intersect(at.y0, at.y1, -at.yShift, at.view.height - at.yShift);

  const Palette palette = ReadPalette(header, f);
  if (at.x0 < at.x1 && at.y0 < at.y1) {
    if (f.compression == kBiRle8 || f.compression == kBiRle4) {
      RleDrawer(f, palette, at).Run(data, bitsSize);
    } else {
      DrawUncompressed(f, palette, data, at);
    }
  }
  return static_cast<std::int32_t>(at.scanEnd - at.scanBegin);
}

}  // namespace dusk::platform
