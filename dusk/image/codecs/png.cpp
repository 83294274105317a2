// The PNG kind: its magic, the size and form its header chunk declares, and
// libspng's decoder, region decoder and encoder (the system's picture loader
// on Windows, which has neither a region decoder nor an encoder).
#ifndef _WIN32
#include <spng.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#endif

#include <cstring>

#include "dusk/base/alloc.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/picture_codecs.h"
#include "dusk/image/codecs/region_pixels.h"

namespace dusk::codecs {
namespace {

using namespace std::literals;

std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool PngSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
             std::int64_t* height) {
  if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  *width = Be32(data + 16);
  *height = Be32(data + 20);
  return true;
}

// A PNG's depth and colour type follow its size in the IHDR chunk.
std::string PngForm(const std::uint8_t* data, std::size_t size) {
  if (size < 26 || std::memcmp(data + 12, "IHDR", 4) != 0) return {};
  static constexpr const char* kColourTypes[] = {"gray",           "", "RGB", "palette",
                                                 "gray and alpha", "", "RGBA"};
  const std::uint8_t type = data[25];
  const std::string name = type < 7 ? kColourTypes[type] : "";
  return std::to_string(data[24]) + "-bit " + (name.empty() ? "unknown colour type" : name);
}

#ifdef _WIN32
constexpr DecodeFn* kDecode = platform::DecodeWithSystemLoader;
constexpr DecodeRegionFn* kDecodeRegion = nullptr;
constexpr DecodeWholeFn* kDecodeWhole = nullptr;
constexpr EncodeFn* kEncode = nullptr;
#else
struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
struct BufferFree {
  void operator()(void* buffer) const { std::free(buffer); }
};

bool AllOpaque(const std::uint8_t* rgba, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i) {
    if (rgba[4 * i + 3] != 255) return false;
  }
  return true;
}

// Ancillary chunks beyond this are refused rather than buffered.
constexpr std::size_t kChunkLimit = std::size_t{1} << 26;

// libspng returns SPNG_EMEM for some of its failed allocations but other
// errors for others (zlib's, which it makes through the same functions),
// so a decoder's blocks come through these, which note a refusal for the
// decode running on this thread.
thread_local bool t_refused = false;

void* NotedMalloc(std::size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) t_refused = true;
  return block;
}
void* NotedRealloc(void* block, std::size_t size) {
  void* moved = std::realloc(block, size);
  if (moved == nullptr && size != 0) t_refused = true;
  return moved;
}
void* NotedCalloc(std::size_t count, std::size_t size) {
  void* block = std::calloc(count, size);
  if (block == nullptr) t_refused = true;
  return block;
}
void Free(void* block) { std::free(block); }

spng_alloc noted{NotedMalloc, NotedRealloc, NotedCalloc, Free};

// A decoding context whose allocations are noted; null without memory.
std::unique_ptr<spng_ctx, ContextFree> NewDecoder() {
  t_refused = false;
  return std::unique_ptr<spng_ctx, ContextFree>(spng_ctx_new2(&noted, 0));
}

DecodeCause SpngCause(int error) {
  return error == SPNG_EMEM || t_refused ? DecodeCause::kNoMemory : DecodeCause::kDamaged;
}

std::unique_ptr<platform::Picture> DecodePng(const std::uint8_t* data, std::size_t size,
                                             DecodeCause& cause) {
  std::unique_ptr<spng_ctx, ContextFree> ctx = NewDecoder();
  if (!ctx) {
    cause = DecodeCause::kNoMemory;
    return nullptr;
  }
  spng_ihdr ihdr{};
  int error = spng_set_chunk_limits(ctx.get(), kChunkLimit, kChunkLimit);
  if (error == 0) error = spng_set_png_buffer(ctx.get(), data, size);
  if (error == 0) error = spng_get_ihdr(ctx.get(), &ihdr);
  if (error != 0) {
    cause = SpngCause(error);
    return nullptr;
  }
  std::unique_ptr<platform::Picture> picture = platform::NewPicture(ihdr.width, ihdr.height, cause);
  if (!picture) return nullptr;
  std::size_t bytes = 0;
  error = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &bytes);
  if (error == 0 && bytes != static_cast<std::size_t>(picture->Width()) * picture->Height() * 4) {
    error = SPNG_EINTERNAL;
  }
  if (error == 0) {
    error = spng_decode_image(ctx.get(), platform::MutableRgba(*picture), bytes, SPNG_FMT_RGBA8,
                              SPNG_DECODE_TRNS);
  }
  if (error != 0) {
    cause = SpngCause(error);
    return nullptr;
  }
  return picture;
}

// The pixel Surface::Load gives a straight-alpha RGBA pixel: Picture::Render
// over the black bitmap, (s x a + 0 x (255 - a) + 127) / 255 a channel.
// The one formula holds at both ends too (a of 255 gives s, a of 0 gives 0),
// so the loop over a row has no branch.
Pixel32 OverBlack(const std::uint8_t* s) {
  const std::uint32_t a = s[3];
  const auto blend = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return blend(s[0]) << 16 | blend(s[1]) << 8 | blend(s[2]);
}

// The file as libspng reads it, and how far it has read.
struct PngStream {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t read = 0;
};

int ReadStream(spng_ctx*, void* user, void* dest, std::size_t length) {
  auto& stream = *static_cast<PngStream*>(user);
  if (length > stream.size - stream.read) return SPNG_IO_EOF;
  std::memcpy(dest, stream.data + stream.read, length);
  stream.read += length;
  return 0;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

// A chunk's CRC-32, over its type and data.
std::uint32_t ChunkCrc(const std::uint8_t* bytes, std::size_t length) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) c = kCrcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// libspng checks a chunk's CRC once it has read the whole chunk, so the one
// it stopped in holds rows that nothing checked. The whole decode checks that
// chunk when an IDAT chunk follows it (it reads on into that one), so the
// region checks it then too; the last IDAT chunk is checked by neither. A
// chunk cut short cannot be checked, and the whole decode refuses it.
bool StoppedChunkIntact(const PngStream& stream) {
  std::size_t at = 8;  // past the signature
  while (at + 12 <= stream.size) {
    const std::size_t length = Be32(stream.data + at);
    if (length > stream.size - at - 12) return false;
    const std::size_t end = at + 12 + length;
    if (stream.read <= end) {
      const bool idatFollows =
          end + 8 <= stream.size && std::memcmp(stream.data + end + 4, "IDAT", 4) == 0;
      return !idatFollows ||
             ChunkCrc(stream.data + at + 4, length + 4) == Be32(stream.data + end - 4);
    }
    at = end;
  }
  return true;
}

RegionResult SpngFailure(int error) { return RegionResultOf(SpngCause(error)); }

// The rows up to the last one shown, one at a time, with the whole decode's
// format and flags, into the buffer place gives; the picture's size is set
// once the header is read, and nothing is placed when nothing is shown. The
// chunks' checksums are checked as they are read. Interlaced pictures
// spread every row over seven passes: they decode whole.
RegionResult DecodePngRows(const std::uint8_t* data, std::size_t size, const Rect& wanted,
                           Size& picture, const PlaceRows& place) {
  PngStream stream{data, size};
  std::unique_ptr<spng_ctx, ContextFree> ctx = NewDecoder();
  if (!ctx) return RegionResult::kNoMemory;
  spng_ihdr ihdr{};
  int error = spng_set_chunk_limits(ctx.get(), kChunkLimit, kChunkLimit);
  if (error == 0) error = spng_set_png_stream(ctx.get(), ReadStream, &stream);
  if (error == 0) error = spng_get_ihdr(ctx.get(), &ihdr);
  if (error != 0) return SpngFailure(error);
  if (!platform::PictureSizeAllowed(ihdr.width, ihdr.height)) return RegionResult::kTooLarge;
  if (ihdr.interlace_method != SPNG_INTERLACE_NONE) return RegionResult::kWhole;
  const auto width = static_cast<std::int32_t>(ihdr.width);
  const auto height = static_cast<std::int32_t>(ihdr.height);
  picture = Size{width, height};
  const Rect shown{std::max(wanted.left, 0), std::max(wanted.top, 0), std::min(wanted.right, width),
                   std::min(wanted.bottom, height)};
  if (shown.IsEmpty()) return RegionResult::kDecoded;
  const auto shownWidth = static_cast<std::size_t>(shown.right - shown.left);
  const std::size_t rowBytes = std::size_t{4} * ihdr.width;
  auto row = platform::TryAllocArray<std::uint8_t>(rowBytes);
  if (!row) return RegionResult::kNoMemory;
  Pixel32* const pixels = place(shown);
  if (pixels == nullptr) return RegionResult::kNoMemory;
  error = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8,
                            SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
  if (error != 0) return SpngFailure(error);
  for (std::int32_t y = 0; y < shown.bottom; ++y) {
    // The last row of the picture ends the image data: SPNG_EOI.
    error = spng_decode_row(ctx.get(), row.get(), rowBytes);
    if (error != 0 && !(error == SPNG_EOI && y == height - 1)) return SpngFailure(error);
    if (y < shown.top) continue;
    Pixel32* to = pixels + static_cast<std::size_t>(y - shown.top) * shownWidth;
    const std::uint8_t* from = row.get() + std::size_t{4} * static_cast<std::size_t>(shown.left);
    for (std::size_t x = 0; x < shownWidth; ++x) to[x] = OverBlack(from + 4 * x);
  }
  if (!StoppedChunkIntact(stream)) return RegionResult::kDamaged;
  return RegionResult::kDecoded;
}

RegionResult DecodePngRegion(const std::uint8_t* data, std::size_t size, const Rect& wanted,
                             RegionPixels& out) {
  return RegionFromRows(
      [&](Size& picture, const PlaceRows& place) {
        return DecodePngRows(data, size, wanted, picture, place);
      },
      out);
}

// libspng's whole decode reads no further than its last row either, so damage
// past the image data fails neither.
RegionResult DecodePngWhole(const std::uint8_t* data, std::size_t size,
                            const PictureTarget& target) {
  Size picture;
  const Rect whole{0, 0, std::numeric_limits<std::int32_t>::max(),
                   std::numeric_limits<std::int32_t>::max()};
  return DecodePngRows(data, size, whole, picture, [&target](const Rect& shown) {
    return target(shown.right - shown.left, shown.bottom - shown.top);
  });
}

// 8-bit RGB when every pixel is opaque, 8-bit RGBA otherwise, no ancillary
// chunks.
bool EncodePng(const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
               std::vector<std::uint8_t>& png) {
  if (rgba == nullptr || width < 1 || height < 1) return false;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const bool opaque = AllOpaque(rgba, pixels);
  std::unique_ptr<std::uint8_t[]> rgb;
  const std::uint8_t* image = rgba;
  std::size_t length = pixels * 4;
  if (opaque) {
    rgb = platform::TryAllocArray<std::uint8_t>(pixels * 3);
    if (!rgb) return false;
    for (std::size_t i = 0; i < pixels; ++i) std::memcpy(rgb.get() + 3 * i, rgba + 4 * i, 3);
    image = rgb.get();
    length = pixels * 3;
  }
  std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return false;
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(width);
  ihdr.height = static_cast<std::uint32_t>(height);
  ihdr.bit_depth = 8;
  ihdr.color_type = opaque ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0 ||
      spng_set_ihdr(ctx.get(), &ihdr) != 0 ||
      spng_encode_image(ctx.get(), image, length, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) {
    return false;
  }
  std::size_t size = 0;
  int error = 0;
  std::unique_ptr<void, BufferFree> buffer(spng_get_png_buffer(ctx.get(), &size, &error));
  if (!buffer || error != 0) return false;
  try {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
    png.assign(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

constexpr DecodeFn* kDecode = DecodePng;
constexpr DecodeRegionFn* kDecodeRegion = DecodePngRegion;
constexpr DecodeWholeFn* kDecodeWhole = DecodePngWhole;
constexpr EncodeFn* kEncode = EncodePng;
#endif

}  // namespace

constinit const PictureKindEntry kPngKind{PictureFormat::kPng,
                                          "png",
                                          {"\x89PNG\r\n\x1A\n"sv},
                                          {},
                                          true,
                                          PngSize,
                                          PngForm,
                                          kDecode,
                                          kEncode,
                                          kDecodeRegion,
                                          kDecodeWhole};

}  // namespace dusk::codecs
