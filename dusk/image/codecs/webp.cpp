// The WebP kind: its magic (a RIFF file of form "WEBP"), the size and form
// its first chunk declares, read here so that every build tells a WebP file
// by name, and, where the build has libwebp, its decoder and encoder. An
// animation loads as its first frame on the canvas. Without libwebp (the
// Windows build, or DUSK_WITH_WEBP off) the kind has neither, and the
// system's loader is never handed one.
#ifdef DUSK_HAVE_WEBP
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <algorithm>
#include <bit>
#include <new>
#endif

#include <cstring>

#include "dusk/base/alloc.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/picture_codecs.h"

namespace dusk::codecs {
namespace {

using namespace std::literals;

constexpr std::size_t kFirstChunk = 12;  // past "RIFF", its size and "WEBP"
constexpr std::size_t kChunkData = kFirstChunk + 8;

std::uint32_t Le16(const std::uint8_t* p) { return std::uint32_t{p[1]} << 8 | p[0]; }
std::uint32_t Le24(const std::uint8_t* p) { return std::uint32_t{p[2]} << 16 | Le16(p); }
std::uint32_t Le32(const std::uint8_t* p) { return std::uint32_t{p[3]} << 24 | Le24(p); }

bool ChunkIs(const std::uint8_t* data, std::size_t size, std::size_t at, const char* fourcc) {
  return size >= at + 4 && std::memcmp(data + at, fourcc, 4) == 0;
}

// The three first chunks: VP8X (the extended form: flags, then the canvas's
// width and height less one, 24 bits each), VP8L (lossless: a signature
// byte, then width and height less one, 14 bits each) and "VP8 " (lossy: a
// 3-byte frame tag, the start code, then 14-bit width and height).
bool WebpSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
              std::int64_t* height) {
  if (ChunkIs(data, size, kFirstChunk, "VP8X") && size >= kChunkData + 10) {
    *width = std::int64_t{Le24(data + kChunkData + 4)} + 1;
    *height = std::int64_t{Le24(data + kChunkData + 7)} + 1;
    return true;
  }
  if (ChunkIs(data, size, kFirstChunk, "VP8L") && size >= kChunkData + 5 &&
      data[kChunkData] == 0x2F) {
    const std::uint32_t bits = Le32(data + kChunkData + 1);
    *width = std::int64_t{bits & 0x3FFF} + 1;
    *height = std::int64_t{(bits >> 14) & 0x3FFF} + 1;
    return true;
  }
  if (ChunkIs(data, size, kFirstChunk, "VP8 ") && size >= kChunkData + 10 &&
      std::memcmp(data + kChunkData + 3, "\x9D\x01\x2A", 3) == 0) {
    *width = Le16(data + kChunkData + 6) & 0x3FFF;
    *height = Le16(data + kChunkData + 8) & 0x3FFF;
    return true;
  }
  return false;
}

// An extended file's form is its animation flag, else the image chunk that
// follows the others; the chunk walk is bounded by size.
std::string ExtendedForm(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint8_t kAnimationFlag = 0x02;
  if (size <= kChunkData || (data[kChunkData] & kAnimationFlag) != 0) {
    return size > kChunkData ? "animated" : "";
  }
  std::size_t at = kFirstChunk;
  while (size >= 8 && at <= size - 8) {
    if (ChunkIs(data, size, at, "VP8L")) return "lossless";
    if (ChunkIs(data, size, at, "VP8 ")) return "lossy";
    const std::size_t length = Le32(data + at + 4);
    if (length > size - at - 8) break;
    at += 8 + length + (length & 1);
  }
  return {};
}

std::string WebpForm(const std::uint8_t* data, std::size_t size) {
  if (ChunkIs(data, size, kFirstChunk, "VP8L")) return "lossless";
  if (ChunkIs(data, size, kFirstChunk, "VP8 ")) return "lossy";
  if (ChunkIs(data, size, kFirstChunk, "VP8X")) return ExtendedForm(data, size);
  return {};
}

#ifdef DUSK_HAVE_WEBP
// The header as libwebp reads it, refused unless it is the one the table
// reads at the size that one declares: libwebp also takes a bare VP8 or
// VP8L bitstream, with or without the RIFF header before it, which the
// table never calls WebP.
VP8StatusCode TableFeatures(const std::uint8_t* data, std::size_t size,
                            WebPBitstreamFeatures& features) {
  std::int64_t width = 0, height = 0;
  if (data == nullptr || !HasMagic(kWebpKind, data, size) ||
      !WebpSize(data, size, &width, &height)) {
    return VP8_STATUS_BITSTREAM_ERROR;
  }
  const VP8StatusCode status = WebPGetFeatures(data, size, &features);
  if (status == VP8_STATUS_OK && (features.width != width || features.height != height)) {
    return VP8_STATUS_BITSTREAM_ERROR;
  }
  return status;
}

DecodeCause WebpCause(VP8StatusCode status) {
  return status == VP8_STATUS_OUT_OF_MEMORY ? DecodeCause::kNoMemory : DecodeCause::kDamaged;
}

// kDecoded for a header TableFeatures takes at a size the picture limit
// allows, before anything is allocated for the pixels.
DecodeCause AllowedFeatures(const std::uint8_t* data, std::size_t size,
                            WebPBitstreamFeatures& features) {
  const VP8StatusCode status = TableFeatures(data, size, features);
  if (status != VP8_STATUS_OK) return WebpCause(status);
  return platform::PictureSizeAllowed(features.width, features.height) ? DecodeCause::kDecoded
                                                                       : DecodeCause::kTooLarge;
}

struct AnimDecoderDelete {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};
struct DemuxDelete {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

// WebPAnimDecoderNew tells no cause. It demuxes the file and allocates the
// canvases: when the demuxer reads the file whole, what failed was memory;
// else the file is taken as damaged.
DecodeCause AnimationFailure(const WebPData& webp) {
  const std::unique_ptr<WebPDemuxer, DemuxDelete> demux(WebPDemux(&webp));
  return demux ? DecodeCause::kNoMemory : DecodeCause::kDamaged;
}

// The animation decoder rather than the demuxer: it draws the first frame
// onto the canvas at its offset, leaving the rest transparent, which the
// frame's own pixels alone do not give.
std::unique_ptr<platform::Picture> DecodeFirstFrame(const std::uint8_t* data, std::size_t size,
                                                    const WebPBitstreamFeatures& features,
                                                    DecodeCause& cause) {
  cause = DecodeCause::kDamaged;
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return nullptr;
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const WebPData webp{data, size};
  std::unique_ptr<WebPAnimDecoder, AnimDecoderDelete> decoder(WebPAnimDecoderNew(&webp, &options));
  if (!decoder) {
    cause = AnimationFailure(webp);
    return nullptr;
  }
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info) ||
      std::int64_t{info.canvas_width} != features.width ||
      std::int64_t{info.canvas_height} != features.height) {
    return nullptr;
  }
  std::unique_ptr<platform::Picture> picture =
      platform::NewPicture(info.canvas_width, info.canvas_height, cause);
  if (!picture) return nullptr;
  std::uint8_t* frame = nullptr;
  int timestamp = 0;
  // A frame that does not decode may be damaged past what the demuxer
  // reads, so its failure is told as damage.
  if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp)) {
    cause = DecodeCause::kDamaged;
    return nullptr;
  }
  std::memcpy(platform::MutableRgba(*picture), frame,
              std::size_t{info.canvas_width} * info.canvas_height * 4);
  return picture;
}

// WebPDecodeRGBAInto and its kin, with the status they drop: the same
// decode (no options set is their default), but lack of memory is told.
VP8StatusCode DecodeInto(const std::uint8_t* data, std::size_t size, WEBP_CSP_MODE mode,
                         std::uint8_t* out, std::size_t bytes, int stride) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return VP8_STATUS_INVALID_PARAM;
  config.output.colorspace = mode;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = out;
  config.output.u.RGBA.stride = stride;
  config.output.u.RGBA.size = bytes;
  const VP8StatusCode status = WebPDecode(data, size, &config);
  WebPFreeDecBuffer(&config.output);
  return status;
}

std::unique_ptr<platform::Picture> DecodeWebp(const std::uint8_t* data, std::size_t size,
                                              DecodeCause& cause) {
  WebPBitstreamFeatures features;
  cause = AllowedFeatures(data, size, features);
  if (cause != DecodeCause::kDecoded) return nullptr;
  if (features.has_animation) return DecodeFirstFrame(data, size, features, cause);
  std::unique_ptr<platform::Picture> picture =
      platform::NewPicture(features.width, features.height, cause);
  if (!picture) return nullptr;
  const std::size_t stride = std::size_t{4} * static_cast<std::size_t>(features.width);
  const std::size_t bytes = stride * static_cast<std::size_t>(features.height);
  const VP8StatusCode status = DecodeInto(data, size, MODE_RGBA, platform::MutableRgba(*picture),
                                          bytes, static_cast<int>(stride));
  if (status != VP8_STATUS_OK) {
    cause = WebpCause(status);
    return nullptr;
  }
  return picture;
}

// Load's pixel: the straight-alpha pixel drawn over black, alpha byte 0.
Pixel32 OverBlack(Pixel32 p) {
  const std::uint32_t a = p >> 24;
  const auto blend = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return blend(p >> 16 & 0xFF) << 16 | blend(p >> 8 & 0xFF) << 8 | blend(p & 0xFF);
}

// Straight-alpha words into Load's, in place. The header's alpha flag is
// only a hint (a lossless stream may say none and still carry it), so each
// pixel is looked at; a run of opaque ones, the usual case, only loses its
// alpha byte, in a loop the compiler vectorises.
void ToLoadPixels(Pixel32* p, std::size_t count) {
  constexpr std::size_t kRun = 64;
  for (std::size_t at = 0; at < count; at += kRun) {
    Pixel32* const run = p + at;
    const std::size_t n = std::min(kRun, count - at);
    Pixel32 all = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) all &= run[i];
    if (all >= 0xFF000000u) {
      for (std::size_t i = 0; i < n; ++i) run[i] &= 0x00FFFFFFu;
      continue;
    }
    for (std::size_t i = 0; i < n; ++i) {
      run[i] = run[i] >= 0xFF000000u ? run[i] & 0x00FFFFFFu : OverBlack(run[i]);
    }
  }
}

// libwebp's one-shot decode, the one the picture loader runs (its
// incremental decoder takes some cut lossy streams that this one refuses). A
// Pixel32 in memory is B, G, R, A bytes on a little-endian machine and A,
// R, G, B on a big-endian one.
VP8StatusCode DecodeAsPixels(const std::uint8_t* data, std::size_t size, Pixel32* pixels,
                             std::size_t bytes, int stride) {
  constexpr WEBP_CSP_MODE kMode =
      std::endian::native == std::endian::little ? MODE_BGRA : MODE_ARGB;
  return DecodeInto(data, size, kMode, reinterpret_cast<std::uint8_t*>(pixels), bytes, stride);
}

// A still picture straight into the surface's pixels; an animation goes the
// picture loader's way, which draws its first frame on the canvas.
RegionResult DecodeWebpWhole(const std::uint8_t* data, std::size_t size,
                             const PictureTarget& target) {
  WebPBitstreamFeatures features;
  const VP8StatusCode status = TableFeatures(data, size, features);
  if (status == VP8_STATUS_OUT_OF_MEMORY) return RegionResult::kNoMemory;
  if (status != VP8_STATUS_OK) return RegionResult::kDamaged;
  if (!platform::PictureSizeAllowed(features.width, features.height)) {
    return RegionResult::kTooLarge;
  }
  if (features.has_animation) return RegionResult::kWhole;
  Pixel32* const pixels = target(features.width, features.height);
  if (pixels == nullptr) return RegionResult::kNoMemory;
  const std::size_t count =
      static_cast<std::size_t>(features.width) * static_cast<std::size_t>(features.height);
  if (const VP8StatusCode decoded =
          DecodeAsPixels(data, size, pixels, count * 4, features.width * 4);
      decoded != VP8_STATUS_OK) {
    return RegionResultOf(WebpCause(decoded));
  }
  ToLoadPixels(pixels, count);
  return RegionResult::kDecoded;
}

struct PictureFree {
  void operator()(WebPPicture* picture) const { WebPPictureFree(picture); }
};
struct WriterClear {
  void operator()(WebPMemoryWriter* writer) const { WebPMemoryWriterClear(writer); }
};

// Lossless, or lossy at the quality given (0 to 100), at libwebp's default
// effort. Exact: the colours of transparent pixels are kept too, so that a
// lossless file read back gives every pixel written.
bool EncodeWebpWith(const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
                    const platform::WebpEncoding& encoding, std::vector<std::uint8_t>& file) {
  if (rgba == nullptr || width < 1 || height < 1 || width > WEBP_MAX_DIMENSION ||
      height > WEBP_MAX_DIMENSION || encoding.quality < 0 || encoding.quality > 100) {
    return false;
  }
  WebPConfig config;
  if (!WebPConfigInit(&config)) return false;
  config.lossless = encoding.lossless ? 1 : 0;
  config.quality = static_cast<float>(encoding.quality);
  config.exact = 1;
  WebPPicture picture;
  WebPMemoryWriter writer;
  if (!WebPPictureInit(&picture)) return false;
  WebPMemoryWriterInit(&writer);
  const std::unique_ptr<WebPPicture, PictureFree> pictureOwner(&picture);
  const std::unique_ptr<WebPMemoryWriter, WriterClear> writerOwner(&writer);
  picture.use_argb = 1;
  picture.width = width;
  picture.height = height;
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  if (!WebPPictureImportRGBA(&picture, rgba, width * 4) || !WebPEncode(&config, &picture)) {
    return false;
  }
  try {
    file.assign(writer.mem, writer.mem + writer.size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The table's encoder: lossless, so that a file written and read back gives
// the same pixels.
bool EncodeWebp(const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
                std::vector<std::uint8_t>& file) {
  return EncodeWebpWith(rgba, width, height, platform::WebpEncoding{true, 100}, file);
}

constexpr DecodeFn* kDecode = DecodeWebp;
constexpr DecodeWholeFn* kDecodeWhole = DecodeWebpWhole;
constexpr EncodeFn* kEncode = EncodeWebp;
#else
constexpr DecodeFn* kDecode = nullptr;
constexpr DecodeWholeFn* kDecodeWhole = nullptr;
constexpr EncodeFn* kEncode = nullptr;
#endif

}  // namespace

constinit const PictureKindEntry kWebpKind{PictureFormat::kWebp,
                                           "webp",
                                           {"RIFF"sv},
                                           {Container::kRiff, {"WEBP"sv}},
                                           true,
                                           WebpSize,
                                           WebpForm,
                                           kDecode,
                                           kEncode,
                                           nullptr,
                                           kDecodeWhole};

}  // namespace dusk::codecs

namespace dusk::platform {

bool EncodeWebp([[maybe_unused]] const std::uint8_t* rgba, [[maybe_unused]] std::int32_t width,
                [[maybe_unused]] std::int32_t height, [[maybe_unused]] const WebpEncoding& encoding,
                [[maybe_unused]] std::vector<std::uint8_t>& file) {
#ifdef DUSK_HAVE_WEBP
  return codecs::EncodeWebpWith(rgba, width, height, encoding, file);
#else
  return false;
#endif
}

}  // namespace dusk::platform
