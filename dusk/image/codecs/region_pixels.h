// What every region decoder does alike: the part of the wanted rectangle
// that lies on the picture, and the output's black pixels for it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "dusk/base/alloc.h"
#include "dusk/image/codecs/region.h"

namespace dusk::codecs {

// wanted cut to a picture of width x height; all zero when nothing is left.
inline Rect ShownRect(const Rect& wanted, std::int32_t width, std::int32_t height) {
  const Rect r{std::max(wanted.left, 0), std::max(wanted.top, 0), std::min(wanted.right, width),
               std::min(wanted.bottom, height)};
  return r.IsEmpty() ? Rect{} : r;
}

inline std::int32_t ShownWidth(const RegionPixels& r) { return r.shown.right - r.shown.left; }

// Fills in the picture's size and the shown rectangle, with its pixels all 0
// (none when it is empty). False when there is no memory for them.
inline bool StartRegion(RegionPixels& r, std::int32_t width, std::int32_t height,
                        const Rect& wanted) {
  r.pictureWidth = width;
  r.pictureHeight = height;
  r.shown = ShownRect(wanted, width, height);
  r.pixels.reset();
  if (r.shown.IsEmpty()) return true;
  const std::size_t count = static_cast<std::size_t>(ShownWidth(r)) *
                            static_cast<std::size_t>(r.shown.bottom - r.shown.top);
  r.pixels = platform::TryAllocArray<Pixel32>(count);
  if (!r.pixels) return false;
  std::fill_n(r.pixels.get(), count, Pixel32{0});
  return true;
}

// Gives the buffer for the shown rows (rows of its width with no gap), or
// null when there is no memory for it; a row decoder calls it once, when the
// header gave the picture's size and something is shown.
using PlaceRows = std::function<Pixel32*(const Rect& shown)>;

// A decoder that writes rows where PlaceRows says, made a region decoder:
// decodeRows sets the picture's size and places nothing when nothing is
// shown. out is written only on kDecoded.
inline RegionResult RegionFromRows(
    const std::function<RegionResult(Size& picture, const PlaceRows& place)>& decodeRows,
    RegionPixels& out) {
  out = RegionPixels{};
  RegionPixels region;
  Size picture;
  const RegionResult result = decodeRows(picture, [&region](const Rect& shown) {
    region.pixels =
        platform::TryAllocArray<Pixel32>(static_cast<std::size_t>(shown.right - shown.left) *
                                         static_cast<std::size_t>(shown.bottom - shown.top));
    region.shown = shown;
    return region.pixels.get();
  });
  if (result != RegionResult::kDecoded) return result;
  region.pictureWidth = picture.width;
  region.pictureHeight = picture.height;
  out = std::move(region);
  return RegionResult::kDecoded;
}

}  // namespace dusk::codecs
