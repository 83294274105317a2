// The AVIF kind: an ISO media file whose file-type box names the brand
// "avif" (an image) or "avis" (a sequence), its declared size read from its
// boxes here so that every build tells an AVIF file by name, and, where the
// build has libavif, its decoder. The picture is the first image: the
// primary item of an image (a grid of tiles is put together by the
// library), the first frame of a sequence. Its colours are the library's
// conversion to 8-bit RGB: the matrix and range of the file's colour
// information (its defaults where the file has none), 10 and 12 bits
// reduced to 8 as the library scales them (each value v of a channel of
// most m becomes v x 255 / m, rounded), alpha straight (a premultiplied file
// is divided back by the library, with its own rounding). Rotation,
// mirroring and cropping properties are not applied. Without libavif (the
// Windows build, or DUSK_WITH_AVIF off) the kind has no decoder, and the
// system's loader is never handed one.
#ifdef DUSK_HAVE_AVIF
#include <avif/avif.h>

#include <algorithm>
#include <bit>
#include <functional>
#endif

#include "dusk/image/codecs/iso_media.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/picture_codecs.h"

namespace dusk::codecs {
namespace {

using namespace std::literals;

bool AvifSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
              std::int64_t* height) {
  IsoSize declared;
  if (!IsoPictureSize(data, size, declared)) return false;
  *width = declared.width;
  *height = declared.height;
  return true;
}

std::string AvifForm(const std::uint8_t* data, std::size_t size) {
  return IsoMajorBrandIs(data, size, "avis") ? "sequence" : "image";
}

#ifdef DUSK_HAVE_AVIF
struct DecoderDelete {
  void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};

// The library's pixel limit follows the picture limit, so that its AV1
// decoder never makes frames of more pixels than a picture may have; its
// own limits stay the ceiling. Metadata is never read.
void SetLimits(avifDecoder& decoder) {
  const std::uint64_t pixels =
      std::min<std::uint64_t>(platform::PictureLimit(), AVIF_DEFAULT_IMAGE_SIZE_LIMIT);
  decoder.imageSizeLimit = static_cast<std::uint32_t>(std::max<std::uint64_t>(pixels, 1));
  decoder.ignoreExif = AVIF_TRUE;
  decoder.ignoreXMP = AVIF_TRUE;
}

bool WithinLimits(const avifDecoder& decoder, std::uint32_t width, std::uint32_t height) {
  const std::uint32_t side = decoder.imageDimensionLimit;
  return platform::PictureSizeAllowed(width, height) &&
         std::uint64_t{width} * height <= decoder.imageSizeLimit &&
         (side == 0 || (width <= side && height <= side));
}

// A file the library refuses is too large when the size its boxes declare
// is beyond the limits, whatever the library's reason.
RegionResult Refusal(avifResult result, const avifDecoder& decoder, const std::uint8_t* data,
                     std::size_t size) {
  if (result == AVIF_RESULT_OUT_OF_MEMORY) return RegionResult::kNoMemory;
  IsoSize declared;
  if (IsoPictureSize(data, size, declared) && declared.width > 0 && declared.height > 0 &&
      !WithinLimits(decoder, declared.width, declared.height)) {
    return RegionResult::kTooLarge;
  }
  return RegionResult::kDamaged;
}

// Where the 8-bit pixels go: width x height pixels of 4 bytes with no gap,
// or null when there is no memory for them.
using RgbTarget = std::function<std::uint8_t*(std::int32_t width, std::int32_t height)>;

// The first image, in the byte order asked, into the rows target gives;
// alpha tells whether it had an alpha plane (without one every alpha byte
// is 255). The size the container declares is checked before the AV1 data
// is decoded, and the decoded image must have that size before target is
// asked.
RegionResult DecodeFirstImage(const std::uint8_t* data, std::size_t size, avifRGBFormat format,
                              const RgbTarget& target, bool& alpha) {
  if (data == nullptr || !HasMagic(kAvifKind, data, size)) return RegionResult::kDamaged;
  const std::unique_ptr<avifDecoder, DecoderDelete> decoder(avifDecoderCreate());
  if (!decoder) return RegionResult::kNoMemory;
  SetLimits(*decoder);
  avifResult result = avifDecoderSetIOMemory(decoder.get(), data, size);
  if (result == AVIF_RESULT_OK) result = avifDecoderParse(decoder.get());
  if (result != AVIF_RESULT_OK) return Refusal(result, *decoder, data, size);
  const std::uint32_t width = decoder->image->width, height = decoder->image->height;
  if (width == 0 || height == 0) return RegionResult::kDamaged;
  if (!WithinLimits(*decoder, width, height)) return RegionResult::kTooLarge;
  result = avifDecoderNextImage(decoder.get());
  if (result != AVIF_RESULT_OK) return Refusal(result, *decoder, data, size);
  const avifImage& image = *decoder->image;
  if (image.width != width || image.height != height) return RegionResult::kDamaged;
  alpha = image.alphaPlane != nullptr;
  std::uint8_t* const pixels =
      target(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  if (pixels == nullptr) return RegionResult::kNoMemory;
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, &image);
  rgb.depth = 8;
  rgb.format = format;
  rgb.alphaPremultiplied = AVIF_FALSE;
  rgb.pixels = pixels;
  rgb.rowBytes = width * 4;
  result = avifImageYUVToRGB(&image, &rgb);
  if (result == AVIF_RESULT_OUT_OF_MEMORY) return RegionResult::kNoMemory;
  return result == AVIF_RESULT_OK ? RegionResult::kDecoded : RegionResult::kDamaged;
}

// The picture loader's decode, with its cause.
RegionResult DecodeAvifPicture(const std::uint8_t* data, std::size_t size,
                               std::unique_ptr<platform::Picture>& out) {
  std::unique_ptr<platform::Picture> picture;
  bool alpha = false;
  const RegionResult result = DecodeFirstImage(
      data, size, AVIF_RGB_FORMAT_RGBA,
      [&picture](std::int32_t width, std::int32_t height) {
        DecodeCause unused =
            DecodeCause::kDecoded;  // the size passed the limits: only memory fails
        picture = platform::NewPicture(width, height, unused);
        return picture ? platform::MutableRgba(*picture) : nullptr;
      },
      alpha);
  if (result == RegionResult::kDecoded) out = std::move(picture);
  return result;
}

std::unique_ptr<platform::Picture> DecodeAvif(const std::uint8_t* data, std::size_t size,
                                              DecodeCause& cause) {
  std::unique_ptr<platform::Picture> picture;
  cause = DecodeCauseOf(DecodeAvifPicture(data, size, picture));
  return picture;
}

// A Pixel32 in memory is B, G, R, A bytes on a little-endian machine and
// A, R, G, B on a big-endian one.
constexpr avifRGBFormat kPixelOrder =
    std::endian::native == std::endian::little ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_ARGB;

// Load's pixel: the straight-alpha pixel drawn over black, alpha byte 0.
Pixel32 OverBlack(Pixel32 p) {
  const std::uint32_t a = p >> 24;
  const auto blend = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return blend(p >> 16 & 0xFF) << 16 | blend(p >> 8 & 0xFF) << 8 | blend(p & 0xFF);
}

// Straight into the surface's pixels, then drawn over black; opaque pixels
// need no blend, and a picture without alpha only loses its alpha bytes, in
// a loop the compiler makes packed.
RegionResult DecodeAvifWhole(const std::uint8_t* data, std::size_t size,
                             const PictureTarget& target) {
  Pixel32* pixels = nullptr;
  std::size_t count = 0;
  bool alpha = false;
  const RegionResult result = DecodeFirstImage(
      data, size, kPixelOrder,
      [&](std::int32_t width, std::int32_t height) {
        pixels = target(width, height);
        count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        return reinterpret_cast<std::uint8_t*>(pixels);
      },
      alpha);
  if (result != RegionResult::kDecoded) return result;
  if (!alpha) {
    for (std::size_t i = 0; i < count; ++i) pixels[i] &= 0x00FFFFFFu;
    return RegionResult::kDecoded;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const Pixel32 p = pixels[i];
    pixels[i] = p >= 0xFF000000u ? p & 0x00FFFFFFu : OverBlack(p);
  }
  return RegionResult::kDecoded;
}

constexpr DecodeFn* kDecode = DecodeAvif;
constexpr DecodeWholeFn* kDecodeWhole = DecodeAvifWhole;
#else
constexpr DecodeFn* kDecode = nullptr;
constexpr DecodeWholeFn* kDecodeWhole = nullptr;
#endif

}  // namespace

constinit const PictureKindEntry kAvifKind{PictureFormat::kAvif,
                                           "avif",
                                           {},
                                           {Container::kIsoMedia, {"avif"sv, "avis"sv}},
                                           true,
                                           AvifSize,
                                           AvifForm,
                                           kDecode,
                                           nullptr,
                                           nullptr,
                                           kDecodeWhole};

}  // namespace dusk::codecs
