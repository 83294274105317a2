// The viewer's one way to a surface's pixels.
#pragma once

#include <cstdint>
#include <span>

#include <dusk/dusk.h>

namespace viewer {

// Height rows of stride pixels each, top row first; empty for an empty
// surface.
struct SurfacePixels {
  std::span<dusk::Pixel32> pixels;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t stride = 0;  // in pixels

  dusk::Pixel32* Row(std::int32_t y) const {
    return pixels.data() + static_cast<std::size_t>(y) * stride;
  }
};

SurfacePixels PixelsOf(dusk::Surface& surface);

}  // namespace viewer
