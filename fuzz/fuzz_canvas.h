// A DIB section in a memory context for the fuzz targets to draw into.
#pragma once

#include <cstdint>

#include "dusk/platform/bitmap.h"

namespace dusk::fuzz {

class Canvas {
 public:
  Canvas(std::int32_t width, std::int32_t height, std::uint16_t bitCount) {
    platform::UniqueScreenDc screen(platform::GetScreenDc());
    platform::BitmapInfoHeader header;
    header.width = width;
    header.height = -height;
    header.bitCount = bitCount;
    void* bits = nullptr;
    bitmap_.reset(platform::CreateDibSection(screen.get(), header, platform::kDibRgbColors, &bits));
    dc_.reset(platform::CreateCompatibleDc(nullptr));
    platform::SelectObject(dc_.get(), bitmap_.get());
  }
  ~Canvas() { dc_.reset(); }
  platform::DeviceContext* dc() const { return dc_.get(); }

 private:
  platform::UniqueBitmap bitmap_;
  platform::UniqueDc dc_;
};

// The picture limit of the decoder targets: what they accept they draw whole,
// and each run stays short.
inline constexpr std::int64_t kMaxDrawnPixels = std::int64_t{1} << 16;

}  // namespace dusk::fuzz
