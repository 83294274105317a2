// The bitmap kind's region decoder: the shown rectangle drawn into a section
// of its own size by the renderer that draws whole bitmaps (dib_render.h),
// so that it is the same picture, cut, on every platform.
#include <algorithm>
#include <cstring>
#include <optional>

#include "dusk/image/bmp_file.h"
#include "dusk/image/codecs/region_pixels.h"
#include "dusk/image/dib_render.h"
#include "dusk/platform/bitmap.h"

namespace dusk {
namespace {

using codecs::RegionResult;

bool IsRle(const platform::DibFormat& f) {
  return f.compression == platform::kBiRle8 || f.compression == platform::kBiRle4;
}

// How many bytes of an RLE stream (scan lines from the bottom up) it takes to
// complete every scan line below `end`: up to the code that leaves them
// behind, the end-of-bitmap code, or the last pixel of scan line end - 1.
// None when the stream runs out before that. Scan lines only ever grow, so
// nothing past that point can land on them.
std::optional<std::size_t> RleBytesFor(const std::uint8_t* data, std::size_t size, bool nibbles,
                                       std::int64_t width, std::int64_t end) {
  std::int64_t x = 0, y = 0;
  std::size_t i = 0;
  while (y < end && !(y == end - 1 && x >= width)) {
    if (size - i < 2) return std::nullopt;
    const unsigned count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {
      x += count;
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return i;
    } else if (value == 2) {
      if (size - i < 2) return std::nullopt;
      x += data[i];
      y += data[i + 1];
      i += 2;
    } else {
      const std::size_t bytes = nibbles ? (value + 1) / 2 : value;
      if (size - i < bytes) return std::nullopt;
      x += value;
      // The padding byte of the stream's last literal may be missing.
      i = std::min(i + ((bytes + 1) & ~std::size_t{1}), size);
    }
  }
  return i;
}

// The scan lines handed to the renderer: those of the shown rows.
struct Scans {
  std::int32_t start = 0;
  std::int32_t count = 0;
  const std::uint8_t* bits = nullptr;
  std::size_t size = 0;
};

std::optional<Scans> ShownScans(const BmpFile& file, const Rect& shown) {
  const platform::DibFormat& f = file.format;
  const std::int64_t rows = f.Rows();
  if (IsRle(f)) {
    // The stream is read from its start, the bottom row, up to the top row shown.
    const std::optional<std::size_t> bytes = RleBytesFor(
        file.bits, file.bitsSize, f.compression == platform::kBiRle4, f.width, rows - shown.top);
    if (!bytes) return std::nullopt;
    return Scans{0, static_cast<std::int32_t>(rows), file.bits, *bytes};
  }
  const std::int64_t first = f.TopDown() ? shown.top : rows - shown.bottom;
  const std::uint64_t skip = platform::DibStride(f.width, f.bitCount) * std::uint64_t(first);
  return Scans{static_cast<std::int32_t>(first), shown.bottom - shown.top, file.bits + skip,
               file.bitsSize - static_cast<std::size_t>(skip)};
}

RegionResult Draw(const BmpFile& file, codecs::RegionPixels& region) {
  const Rect& shown = region.shown;
  const std::optional<Scans> scans = ShownScans(file, shown);
  if (!scans) return RegionResult::kDamaged;
  const std::int32_t width = codecs::ShownWidth(region), height = shown.bottom - shown.top;
  platform::BitmapInfoHeader header;
  header.width = width;
  header.height = -height;
  header.bitCount = 32;
  void* bits = nullptr;
  platform::UniqueBitmap section;
  {
    platform::UniqueScreenDc screen(platform::GetScreenDc());
    if (!screen) return RegionResult::kNoMemory;
    section.reset(platform::CreateDibSection(screen.get(), header, platform::kDibRgbColors, &bits));
  }
  platform::UniqueDc dc(platform::CreateCompatibleDc(nullptr));
  if (!section || !dc) return RegionResult::kNoMemory;
  platform::SelectObject(dc.get(), section.get());
  if (platform::SetDiBitsToDevice(dc.get(), 0, 0, width, height, shown.left, shown.top,
                                  scans->start, scans->count, scans->bits, scans->size, file.info,
                                  file.infoSize, platform::kDibRgbColors) == 0) {
    return RegionResult::kDamaged;
  }
  const platform::BitmapView view = platform::ViewSelectedBitmap(dc.get());
  Pixel32* out = region.pixels.get();
  for (std::int32_t y = 0; y < height; ++y, out += width) {
    std::memcpy(out, view.bits + y * view.rowStep, std::size_t(width) * 4);
    // As a loaded surface: the alpha byte is 0 whatever the renderer left there.
    for (std::int32_t x = 0; x < width; ++x) out[x] &= 0x00FFFFFFu;
  }
  return RegionResult::kDecoded;
}

}  // namespace

RegionResult DecodeBmpRegion(const std::uint8_t* bytes, std::size_t size, const Rect& wanted,
                             codecs::RegionPixels& out) {
  out = {};
  BmpFile file;
  switch (CheckBmpFile(bytes, size, &file)) {
    case BmpCheck::kRefused:
      return RegionResult::kDamaged;
    case BmpCheck::kTooLarge:
      return RegionResult::kTooLarge;
    case BmpCheck::kTaken:
      break;
  }
  // An empty picture gives no surface to load into; a form the renderer
  // refuses, no picture, though no row of it is shown.
  if (file.format.width == 0 || file.format.height == 0 || !platform::RendererDraws(file.format)) {
    return RegionResult::kDamaged;
  }
  codecs::RegionPixels region;
  if (!codecs::StartRegion(region, file.format.width, static_cast<std::int32_t>(file.format.Rows()),
                           wanted)) {
    return RegionResult::kNoMemory;
  }
  if (!region.shown.IsEmpty()) {
    const RegionResult drawn = Draw(file, region);
    if (drawn != RegionResult::kDecoded) return drawn;
  }
  out = std::move(region);
  return RegionResult::kDecoded;
}

}  // namespace dusk
