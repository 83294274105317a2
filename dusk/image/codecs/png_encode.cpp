// PNG files written with libspng's encoder.
#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "dusk/base/alloc.h"
#include "dusk/image/codecs/picture.h"

namespace dusk::platform {
namespace {

// Turns RGBA bytes into a finished PNG in memory, with the colour type chosen from the alpha
// bytes. EncodePng scans the alpha, packs the pixels if it can, runs one encoder context over them
// and copies the result into the caller's vector.
struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
// The buffer libspng hands over belongs to the caller and outlives the context, so it needs its
// own release.
struct BufferFree {
  void operator()(void* buffer) const { std::free(buffer); }
};

bool AllOpaque(const std::uint8_t* rgba, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i) {
    // Alpha is each pixel's fourth byte: pixel 2 has its at 4 * 2 + 3 = 11.
    if (rgba[4 * i + 3] != 255) return false;
  }
  return true;
}

}  // namespace

bool HasPngEncoder() { return true; }

bool EncodePng(const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
               std::vector<std::uint8_t>& png) {
  if (rgba == nullptr || width < 1 || height < 1) return false;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const bool opaque = AllOpaque(rgba, pixels);
  std::unique_ptr<std::uint8_t[]> rgb;
  const std::uint8_t* image = rgba;
  std::size_t length = pixels * 4;
  // Two opaque pixels shrink from 8 bytes to 6; image, length and color_type must change together,
  // as SPNG_FMT_PNG takes the layout from the header.
  if (opaque) {
    rgb = TryAllocArray<std::uint8_t>(pixels * 3);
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
  // Finalizing writes the end chunk, without which no buffer can be fetched.
  if (spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0 ||
      spng_set_ihdr(ctx.get(), &ihdr) != 0 ||
      spng_encode_image(ctx.get(), image, length, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) {
    return false;
  }
  std::size_t size = 0;
  int error = 0;
  std::unique_ptr<void, BufferFree> buffer(spng_get_png_buffer(ctx.get(), &size, &error));
  if (!buffer || error != 0) return false;
  // Failures before this leave png untouched.
  try {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
    png.assign(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace dusk::platform
