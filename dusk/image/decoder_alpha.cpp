// The decoder's transparency for loads that keep it: the picture loader's
// straight alpha, and the alpha mask of 32-bit bitmaps.
#include <algorithm>
#include <bit>

#include "dusk/image/codecs/picture.h"
#include "dusk/image/image.h"

namespace dusk {
namespace {

// Offset of the alpha mask from the info header's first byte: after the
// three colour masks, both in the larger headers and behind a 40-byte header
// with BI_ALPHABITFIELDS.
constexpr std::size_t kAlphaMaskOffset = 52;

std::uint32_t BitmapAlphaMask(const platform::DibFormat& f, const std::uint8_t* info,
                              std::size_t infoSize) {
  if (f.bitCount != 32) return 0;
  if (f.compression == platform::kBiRgb) return 0xFF000000u;
  const bool masked =
      f.compression == platform::kBiBitfields || f.compression == platform::kBiAlphaBitfields;
  const bool hasField = f.headerSize >= 56 || f.compression == platform::kBiAlphaBitfields;
  if (!masked || !hasField || infoSize < kAlphaMaskOffset + 4) return 0;
  return platform::ReadLe32(info + kAlphaMaskOffset);
}

// A channel of n bits widened to 8 by repeating its bits, as the renderer
// widens colour channels; wider channels keep their top 8 bits.
std::uint32_t Widen(std::uint32_t value, int bits) {
  if (bits >= 8) return (value >> (bits - 8)) & 0xFF;
  std::uint32_t out = 0;
  for (int filled = 0; filled < 8; filled += bits) out = (out << bits) | value;
  return (out >> (((8 + bits - 1) / bits) * bits - 8)) & 0xFF;
}

// Draws picture over white into a top-down 32-bit section of its size and
// hands its rows to use; false when the section cannot be made.
template <typename Use>
bool DrawOverWhite(const platform::Picture& picture, std::int32_t width, std::int32_t height,
                   Use use) {
  platform::BitmapInfoHeader header;
  header.width = width;
  header.height = -height;
  header.bitCount = 32;
  header.compression = platform::kBiRgb;
  void* bits = nullptr;
  platform::UniqueBitmap bitmap;
  {
    platform::UniqueScreenDc screen(platform::GetScreenDc());
    if (!screen) return false;
    bitmap.reset(platform::CreateDibSection(screen.get(), header, platform::kDibRgbColors, &bits));
  }
  platform::UniqueDc dc(platform::CreateCompatibleDc(nullptr));
  if (!bitmap || !dc) return false;
  platform::SelectObject(dc.get(), bitmap.get());
  auto* pixels = static_cast<Pixel32*>(bits);
  const std::size_t count = std::size_t(width) * std::size_t(height);
  for (std::size_t i = 0; i < count; ++i) pixels[i] = 0x00FFFFFFu;
  if (!picture.Render(dc.get(), 0, 0, width, height)) return false;
  use(static_cast<const Pixel32*>(pixels));
  return true;
}

}  // namespace

void UnblendTwoDrawings(Pixel32* overBlack, const Pixel32* overWhite, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t lift = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t b = (overBlack[i] >> shift) & 0xFF;
      const std::uint32_t w = (overWhite[i] >> shift) & 0xFF;
      lift = std::max(lift, w > b ? w - b : 0);
    }
    const std::uint32_t a = 255 - lift;
    Pixel32 out = a << 24;
    for (int shift = 0; a != 0 && shift < 24; shift += 8) {
      const std::uint32_t b = (overBlack[i] >> shift) & 0xFF;
      out |= std::min<std::uint32_t>(255, (b * 255 + a / 2) / a) << shift;
    }
    overBlack[i] = out;
  }
}

ImageDecoder::Kind ImageDecoder::ActiveKind() const {
  if (infoHeader_ != nullptr) return Kind::kBmp;
  if (picture_) return Kind::kPicture;
  if (plugin_.IsLoaded()) return Kind::kPlugin;
  return Kind::kNone;
}

std::int32_t ImageDecoder::ApplyAlpha(Pixel32* dest, std::int32_t pitch) const {
  auto* out = reinterpret_cast<std::uint8_t*>(dest);
  // A kind without transparency of its own draws opaque pixels: no copy of
  // them, nor a second drawing, is needed to know.
  if (picture_ && !codecs::KindOf(picture_->Format()).alpha) {
    std::int32_t width = 0, height = 0;
    GetPictureSize(&width, &height);
    for (std::int32_t y = 0; y < height; ++y, out += pitch) {
      auto* row = reinterpret_cast<Pixel32*>(out);
      for (std::int32_t x = 0; x < width; ++x) row[x] |= 0xFF000000u;
    }
    return 0;
  }
  if (picture_ && picture_->Rgba() != nullptr) {
    std::int32_t width = 0, height = 0;
    GetPictureSize(&width, &height);
    if (width != picture_->Width() || height != picture_->Height()) return 1;
    const std::uint8_t* in = picture_->Rgba();
    for (std::int32_t y = 0; y < height; ++y, out += pitch) {
      auto* row = reinterpret_cast<Pixel32*>(out);
      for (std::int32_t x = 0; x < width; ++x, in += 4) {
        row[x] = Pixel32{in[3]} << 24 | Pixel32{in[0]} << 16 | Pixel32{in[1]} << 8 | in[2];
      }
    }
    return 0;
  }
  if (picture_) {
    std::int32_t width = 0, height = 0;
    GetPictureSize(&width, &height);
    return DrawOverWhite(*picture_, width, height,
                         [&](const Pixel32* white) {
                           for (std::int32_t y = 0; y < height; ++y) {
                             UnblendTwoDrawings(
                                 reinterpret_cast<Pixel32*>(out + y * std::size_t(pitch)),
                                 white + y * std::size_t(width), std::size_t(width));
                           }
                         })
               ? 0
               : 1;
  }
  if (infoHeader_ == nullptr) return 1;
  const std::uint32_t mask = BitmapAlphaMask(format_, infoHeader_, infoSize_);
  if (mask == 0) return 1;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::int32_t width = format_.width;
  const std::int64_t height = format_.Rows();
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  auto storedRow = [&](std::int64_t y) {
    return pixelBits_ + static_cast<std::size_t>(format_.TopDown() ? y : height - 1 - y) * stride;
  };
  bool any = false;
  for (std::int64_t y = 0; y < height && !any; ++y) {
    const std::uint8_t* in = storedRow(y);
    for (std::int32_t x = 0; x < width && !any; ++x)
      any = (platform::ReadLe32(in + 4 * x) & mask) != 0;
  }
  // Writers that leave the top byte 0 mean an opaque picture.
  if (!any) return 1;
  for (std::int64_t y = 0; y < height; ++y, out += pitch) {
    const std::uint8_t* in = storedRow(y);
    auto* row = reinterpret_cast<Pixel32*>(out);
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t a = Widen((platform::ReadLe32(in + 4 * x) & mask) >> shift, bits);
      row[x] = (row[x] & 0x00FFFFFFu) | a << 24;
    }
  }
  return 0;
}

}  // namespace dusk
