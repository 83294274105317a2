// What every region decoder does alike: the part of the wanted rectangle
// that lies on the picture, and the output's black pixels for it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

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

}  // namespace dusk::codecs
