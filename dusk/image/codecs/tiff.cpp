// The TIFF kind: its magic (classic and BigTIFF, either byte order), the
// size and form its first directory declares, read here so that every build
// tells a TIFF file by name, and, where the build has libtiff, its decoder.
// Without libtiff (the Windows build, or DUSK_WITH_TIFF off) the kind has
// none, and the system's loader is never handed one.
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/tiff_header.h"

#ifdef DUSK_HAVE_TIFF
#include <cstring>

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
    picture_ = platform::NewPicture(width, height);
    rowBytes_ = std::size_t{4} * static_cast<std::size_t>(width);
    return picture_ != nullptr;
  }
  void Row(std::int32_t y, const std::uint8_t* rgba) override {
    std::memcpy(platform::MutableRgba(*picture_) + static_cast<std::size_t>(y) * rowBytes_, rgba,
                rowBytes_);
  }
  std::unique_ptr<platform::Picture> Take() { return std::move(picture_); }

 private:
  std::unique_ptr<platform::Picture> picture_;
  std::size_t rowBytes_ = 0;
};

// A surface's pixels: Load's words, the picture drawn over black, alpha 0.
class PixelSink : public tiff::RowSink {
 public:
  explicit PixelSink(const PictureTarget& target) : target_(target) {}
  bool Start(std::int32_t width, std::int32_t height) override {
    pixels_ = target_(width, height);
    width_ = static_cast<std::size_t>(width);
    return pixels_ != nullptr;
  }
  void Row(std::int32_t y, const std::uint8_t* rgba) override {
    Pixel32* out = pixels_ + static_cast<std::size_t>(y) * width_;
    for (std::size_t x = 0; x < width_; ++x, rgba += 4) {
      const std::uint32_t a = rgba[3];
      const auto blend = [a](std::uint32_t c) { return a == 255 ? c : (c * a + 127) / 255; };
      out[x] = blend(rgba[0]) << 16 | blend(rgba[1]) << 8 | blend(rgba[2]);
    }
  }

 private:
  const PictureTarget& target_;
  Pixel32* pixels_ = nullptr;
  std::size_t width_ = 0;
};

std::unique_ptr<platform::Picture> DecodeTiff(const std::uint8_t* data, std::size_t size) {
  PictureSink sink;
  if (tiff::Decode(data, size, sink) != RegionResult::kDecoded) return nullptr;
  return sink.Take();
}

RegionResult DecodeTiffWhole(const std::uint8_t* data, std::size_t size,
                             const PictureTarget& target) {
  PixelSink sink(target);
  return tiff::Decode(data, size, sink);
}

constexpr DecodeFn* kDecode = DecodeTiff;
constexpr DecodeWholeFn* kDecodeWhole = DecodeTiffWhole;
#else
constexpr DecodeFn* kDecode = nullptr;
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
                                           nullptr,
                                           kDecodeWhole};

}  // namespace dusk::codecs
