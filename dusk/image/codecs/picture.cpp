/*
 * Creates pictures for the decoders and draws them. NewPicture checks the size and allocates, a
 * decoder fills the bytes through MutableRgba, and Render later reads them to scale, clip and
 * blend into the bitmap selected into a device context.
 */
#include "dusk/image/codecs/picture.h"

#include <algorithm>

#include "dusk/base/alloc.h"
#include "dusk/base/muldiv.h"
#include "dusk/image/codecs/picture_codecs.h"
#include "dusk/platform/bitmap_internal.h"

namespace dusk::platform {
namespace {

constexpr std::int32_t kHimetricPerInch = 2540;

std::uint8_t Blend(std::uint32_t s, std::uint32_t d, std::uint32_t a) {
  // Adding 127 rounds to nearest: 200 over 0 at alpha 128 is 25727 / 255 = 100.
  return static_cast<std::uint8_t>((s * a + d * (255 - a) + 127) / 255);
}

}  // namespace

Picture::Picture(std::unique_ptr<std::uint8_t[]> rgba, std::int32_t width, std::int32_t height)
    : rgba_(std::move(rgba)), width_(width), height_(height) {}

std::unique_ptr<Picture> NewPicture(std::int64_t width, std::int64_t height,
                                    codecs::DecodeCause& cause) {
  // Must come first: it keeps the product below and the casts to 32 bits in range.
  if (!PictureSizeAllowed(width, height)) {
    cause =
        width < 1 || height < 1 ? codecs::DecodeCause::kDamaged : codecs::DecodeCause::kTooLarge;
    return nullptr;
  }
  auto rgba = TryAllocArray<std::uint8_t>(static_cast<std::size_t>(width * height * 4));
  std::unique_ptr<Picture> picture =
      rgba ? TryMake<Picture>(std::move(rgba), static_cast<std::int32_t>(width),
                              static_cast<std::int32_t>(height))
           : nullptr;
  // Covers both allocations, the pixels and the Picture itself.
  if (!picture) cause = codecs::DecodeCause::kNoMemory;
  return picture;
}

std::uint8_t* MutableRgba(Picture& picture) { return const_cast<std::uint8_t*>(picture.Rgba()); }

std::int32_t Picture::HimetricWidth() const {
  return MulDiv(width_, kHimetricPerInch, kDotsPerInch);
}
std::int32_t Picture::HimetricHeight() const {
  return MulDiv(height_, kHimetricPerInch, kDotsPerInch);
}

bool Picture::Render(DeviceContext* dc, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height) const {
  BitmapView view = ViewSelectedBitmap(dc);
  if (view.bits == nullptr || width < 1 || height < 1) return false;
  const int step = view.bitCount / 8;
  // Bounds count from the picture's left and top edge, in 64 bits so that negating x cannot
  // overflow. With x = -1, width 4 and a bitmap 3 wide, i runs from 1 to 3.
  const std::int64_t i0 = std::max<std::int64_t>(0, -std::int64_t{x});
  const std::int64_t i1 = std::min<std::int64_t>(width, std::int64_t{view.width} - x);
  const std::int64_t j0 = std::max<std::int64_t>(0, -std::int64_t{y});
  const std::int64_t j1 = std::min<std::int64_t>(height, std::int64_t{view.height} - y);
  // Drawn at its own size (the usual case) a picture needs no division per pixel.
  const bool unscaled = width == width_;
  for (std::int64_t j = j0; j < j1; ++j) {
    // Rounds down, so sy stays below height_.
    const std::int64_t sy = height == height_ ? j : j * height_ / height;
    const std::uint8_t* row = rgba_.get() + sy * width_ * 4;
    std::uint8_t* out = view.bits + (y + j) * view.rowStep + (x + i0) * step;
    for (std::int64_t i = i0; i < i1; ++i, out += step) {
      const std::uint8_t* s = row + (unscaled ? i : i * width_ / width) * 4;
      const std::uint32_t a = s[3];
      if (a == 0) continue;
      std::uint32_t rgb = (std::uint32_t{s[0]} << 16) | (std::uint32_t{s[1]} << 8) | s[2];
      if (a != 255) {
        // The bitmap stores blue first, so red blends with out[2] and blue with out[0].
        rgb = (std::uint32_t{Blend(s[0], out[2], a)} << 16) |
              (std::uint32_t{Blend(s[1], out[1], a)} << 8) | Blend(s[2], out[0], a);
      }
      StorePixel(out, view.bitCount, rgb);
    }
  }
  return true;
}

}  // namespace dusk::platform
