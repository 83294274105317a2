// PNG through libspng.
#include <spng.h>

#include "dusk/image/codecs/picture_codecs.h"

namespace dusk::platform {
namespace {

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// Ancillary chunks beyond this are refused rather than buffered.
constexpr std::size_t kChunkLimit = std::size_t{1} << 26;

}  // namespace

std::unique_ptr<Picture> DecodePng(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(0));
  if (!ctx) return nullptr;
  spng_ihdr ihdr{};
  if (spng_set_chunk_limits(ctx.get(), kChunkLimit, kChunkLimit) != 0 ||
      spng_set_png_buffer(ctx.get(), data, size) != 0 || spng_get_ihdr(ctx.get(), &ihdr) != 0) {
    return nullptr;
  }
  std::unique_ptr<Picture> picture = NewPicture(ihdr.width, ihdr.height);
  if (!picture) return nullptr;
  std::size_t bytes = 0;
  if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &bytes) != 0 ||
      bytes != static_cast<std::size_t>(picture->Width()) * picture->Height() * 4) {
    return nullptr;
  }
  if (spng_decode_image(ctx.get(), MutableRgba(*picture), bytes, SPNG_FMT_RGBA8,
                        SPNG_DECODE_TRNS) != 0) {
    return nullptr;
  }
  return picture;
}

}  // namespace dusk::platform
