// The TIFF kind: its magic (classic and BigTIFF, either byte order), the
// size and form its first directory declares, read here so that every build
// tells a TIFF file by name, and, where the build has libtiff, its decoders
// (whole, and a region reading only the strips or tiles under it).
// Without libtiff (the Windows build, or DUSK_WITH_TIFF off) the kind has
// none, and the system's loader is never handed one.
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/tiff_header.h"

#ifdef DUSK_HAVE_TIFF
#include <algorithm>
#include <cstring>

#include "dusk/base/alloc.h"
#include "dusk/image/codecs/picture_codecs.h"
#include "dusk/image/codecs/tiff_decode.h"
#endif

namespace dusk::codecs {
namespace {

using namespace std::literals;

#ifdef DUSK_HAVE_TIFF
// The picture loader's picture: the rows as they come.
class PictureSink : public tiff::RowSink {
 public:
  bool Start(std::int32_t width, std::int32_t height) override {
    DecodeCause unused = DecodeCause::kDecoded;  // the size passed the limits: only memory fails
    picture_ = platform::NewPicture(width, height, unused);
    rowBytes_ = std::size_t{4} * static_cast<std::size_t>(width);
    return picture_ != nullptr;
  }
  void Row(std::int32_t y, const Pixel32* argb, bool) override {
    std::uint8_t* out = platform::MutableRgba(*picture_) + static_cast<std::size_t>(y) * rowBytes_;
    for (std::size_t x = 0; x < rowBytes_; x += 4, ++argb) {
      out[x] = static_cast<std::uint8_t>(*argb >> 16);
      out[x + 1] = static_cast<std::uint8_t>(*argb >> 8);
      out[x + 2] = static_cast<std::uint8_t>(*argb);
      out[x + 3] = static_cast<std::uint8_t>(*argb >> 24);
    }
  }
  std::unique_ptr<platform::Picture> Take() { return std::move(picture_); }

 private:
  std::unique_ptr<platform::Picture> picture_;
  std::size_t rowBytes_ = 0;
};

Pixel32 OverBlack(Pixel32 p, std::uint32_t a) {
  const auto blend = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return blend(p >> 16 & 0xFF) << 16 | blend(p >> 8 & 0xFF) << 8 | blend(p & 0xFF);
}

// A surface's pixels: Load's words, the picture drawn over black, alpha 0.
class PixelSink : public tiff::RowSink {
 public:
  explicit PixelSink(const PictureTarget& target) : target_(target) {}
  bool Start(std::int32_t width, std::int32_t height) override {
    pixels_ = target_(width, height);
    width_ = static_cast<std::size_t>(width);
    return pixels_ != nullptr;
  }
  void Row(std::int32_t y, const Pixel32* argb, bool opaque) override {
    Pixel32* out = pixels_ + static_cast<std::size_t>(y) * width_;
    if (opaque) {
      for (std::size_t x = 0; x < width_; ++x) out[x] = argb[x] & 0x00FFFFFFu;
      return;
    }
    for (std::size_t x = 0; x < width_; ++x) {
      const Pixel32 p = argb[x];
      out[x] = p >= 0xFF000000u ? p & 0x00FFFFFFu : OverBlack(p & 0x00FFFFFFu, p >> 24);
    }
  }

 private:
  const PictureTarget& target_;
  Pixel32* pixels_ = nullptr;
  std::size_t width_ = 0;
};

// A region's pixels: the rows and columns of out.shown, as PixelSink's.
class RegionSink : public tiff::RowSink {
 public:
  RegionSink(const Rect& wanted, RegionPixels& out) : wanted_(wanted), out_(out) {}
  bool Start(std::int32_t width, std::int32_t height) override {
    out_.pictureWidth = width;
    out_.pictureHeight = height;
    const Rect& w = wanted_;
    out_.shown = Rect{std::max(w.left, 0), std::max(w.top, 0), std::min(w.right, width),
                      std::min(w.bottom, height)};
    if (out_.shown.IsEmpty()) {
      out_.shown = Rect{};
      return true;
    }
    const std::size_t count = static_cast<std::size_t>(out_.shown.right - out_.shown.left) *
                              static_cast<std::size_t>(out_.shown.bottom - out_.shown.top);
    out_.pixels = platform::TryAllocArray<Pixel32>(count);
    return out_.pixels != nullptr;
  }
  void Row(std::int32_t y, const Pixel32* argb, bool) override {
    const Rect& s = out_.shown;
    Pixel32* out = out_.pixels.get() + static_cast<std::size_t>(y - s.top) * (s.right - s.left);
    for (std::int32_t x = s.left; x < s.right; ++x) {
      const Pixel32 p = argb[x];
      *out++ = p >= 0xFF000000u ? p & 0x00FFFFFFu : OverBlack(p & 0x00FFFFFFu, p >> 24);
    }
  }

 private:
  const Rect& wanted_;
  RegionPixels& out_;
};

RegionResult DecodeTiffRegion(const std::uint8_t* data, std::size_t size, const Rect& wanted,
                              RegionPixels& out) {
  RegionSink sink(wanted, out);
  const RegionResult result = tiff::Decode(data, size, sink, &wanted);
  if (result != RegionResult::kDecoded) out = RegionPixels{};
  return result;
}

std::unique_ptr<platform::Picture> DecodeTiff(const std::uint8_t* data, std::size_t size,
                                              DecodeCause& cause) {
  PictureSink sink;
  cause = DecodeCauseOf(tiff::Decode(data, size, sink));
  return cause == DecodeCause::kDecoded ? sink.Take() : nullptr;
}

RegionResult DecodeTiffWhole(const std::uint8_t* data, std::size_t size,
                             const PictureTarget& target) {
  PixelSink sink(target);
  return tiff::Decode(data, size, sink);
}

constexpr DecodeFn* kDecode = DecodeTiff;
constexpr DecodeRegionFn* kDecodeRegion = DecodeTiffRegion;
constexpr DecodeWholeFn* kDecodeWhole = DecodeTiffWhole;
#else
constexpr DecodeFn* kDecode = nullptr;
constexpr DecodeRegionFn* kDecodeRegion = nullptr;
constexpr DecodeWholeFn* kDecodeWhole = nullptr;
#endif

bool TiffSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
              std::int64_t* height) {
  return tiff::DeclaredSize(data, size, width, height);
}

std::string TiffForm(const std::uint8_t* data, std::size_t size) { return tiff::Form(data, size); }

}  // namespace

constinit const PictureKindEntry kTiffKind{PictureFormat::kTiff,
                                           "tiff",
                                           {"II*\0"sv, "MM\0*"sv, "II+\0"sv, "MM\0+"sv},
                                           {},
                                           true,
                                           TiffSize,
                                           TiffForm,
                                           kDecode,
                                           nullptr,
                                           kDecodeRegion,
                                           kDecodeWhole};

}  // namespace dusk::codecs
