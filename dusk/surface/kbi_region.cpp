// A kbi file's region: each shown row's bytes, the part of them below the
// pixel byte count, copied or decoded straight into the region.
#include <algorithm>
#include <cstring>

#include "dusk/base/picture_size.h"
#include "dusk/file/file.h"
#include "dusk/image/codecs/region_pixels.h"
#include "dusk/surface/kbi.h"

namespace dusk {
namespace {

using codecs::RegionResult;

// Where the bytes of one shown row lie in the pixel data.
struct RowBytes {
  std::uint64_t from = 0;
  std::uint64_t to = 0;  // cut to the pixel byte count; from when none is left
};

RowBytes ShownRowBytes(const KbiHeader& h, const Rect& shown, std::int32_t y) {
  const std::uint64_t from = (std::uint64_t(y) * std::uint32_t(h.width) + shown.left) * 4;
  const std::uint64_t to = from + std::uint64_t(shown.right - shown.left) * 4;
  const std::uint64_t count = h.pixelByteCount;
  return {std::min(from, count), std::min(to, count)};
}

std::uint8_t* RowOut(codecs::RegionPixels& region, std::int32_t y) {
  return reinterpret_cast<std::uint8_t*>(region.pixels.get() + std::size_t(y - region.shown.top) *
                                                                   codecs::ShownWidth(region));
}

bool CopyRaw(const KbiHeader& h, const std::uint8_t* data, std::size_t available,
             codecs::RegionPixels& region) {
  const Rect& s = region.shown;
  if (ShownRowBytes(h, s, s.bottom - 1).to > available) return false;
  for (std::int32_t y = s.top; y < s.bottom; ++y) {
    const RowBytes row = ShownRowBytes(h, s, y);
    std::memcpy(RowOut(region, y), data + row.from, static_cast<std::size_t>(row.to - row.from));
  }
  return true;
}

bool DecodeCompressed(const KbiHeader& h, const std::uint8_t* data, std::size_t available,
                      codecs::RegionPixels& region) {
  const Rect& s = region.shown;
  LzssStream stream(data, available);
  std::uint64_t at = 0;  // output bytes the stream has given
  for (std::int32_t y = s.top; y < s.bottom; ++y) {
    const RowBytes row = ShownRowBytes(h, s, y);
    if (row.from == row.to) break;
    if (!stream.Read(nullptr, static_cast<std::size_t>(row.from - at)) ||
        !stream.Read(RowOut(region, y), static_cast<std::size_t>(row.to - row.from))) {
      return false;
    }
    at = row.to;
  }
  return true;
}

}  // namespace

RegionResult LoadKbiRegion(const std::uint8_t* bytes, std::size_t size, const Rect& wanted,
                           codecs::RegionPixels& out) {
  out = {};
  if (bytes == nullptr || size < kKbiHeaderSize) return RegionResult::kDamaged;
  const KbiHeader h = ReadKbiHeader(bytes);
  if (!platform::PictureSizeAllowed(h.width, h.height)) {
    return h.width < 1 || h.height < 1 ? RegionResult::kDamaged : RegionResult::kTooLarge;
  }
  const std::uint64_t capacity = std::uint64_t(h.width) * std::uint64_t(h.height) * 4;
  // A compressed stream of no bytes is refused, as the decoder refuses a count of 0.
  if (h.pixelByteCount > capacity || (h.compression != 0 && h.pixelByteCount == 0)) {
    return RegionResult::kDamaged;
  }
  codecs::RegionPixels region;
  if (!codecs::StartRegion(region, h.width, h.height, wanted)) return RegionResult::kNoMemory;
  if (!region.shown.IsEmpty()) {
    const std::uint8_t* data = bytes + kKbiHeaderSize;
    const std::size_t available = size - kKbiHeaderSize;
    const bool read = h.compression == 0 ? CopyRaw(h, data, available, region)
                                         : DecodeCompressed(h, data, available, region);
    if (!read) return RegionResult::kDamaged;
  }
  out = std::move(region);
  return RegionResult::kDecoded;
}

}  // namespace dusk
