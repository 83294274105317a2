// The recipe's PNG files: libspng's encoder with a compression level, which
// Surface::SavePng leaves at the encoder's own.
#include <cstdlib>
#include <memory>
#include <vector>

#include "dusk/batch/recipe_pass.h"
#include "dusk/file/file.h"
#include "dusk/surface/surface_results.h"

#ifndef _WIN32
#include <spng.h>
#endif

namespace dusk {

#ifdef _WIN32

std::int32_t WriteRgbPng(const Surface&, std::string_view, std::int32_t) {
  return static_cast<std::int32_t>(SaveResult::kNoPngEncoder);
}

#else

namespace {

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
struct BufferFree {
  void operator()(void* buffer) const { std::free(buffer); }
};

}  // namespace

std::int32_t WriteRgbPng(const Surface& surface, std::string_view fileName, std::int32_t level) {
  const SurfaceImpl* impl = surface.GetImpl();
  if (impl == nullptr || impl->GetPixels() == nullptr) return 0;
  const Rect size = impl->SizeRect();
  const std::size_t count = std::size_t(size.right) * std::size_t(size.bottom);
  std::vector<std::uint8_t> rgb(3 * count);
  std::uint8_t* out = rgb.data();
  for (std::int32_t y = 0; y < size.bottom; ++y) {
    const Pixel32* row = impl->RowTable()[y];
    for (std::int32_t x = 0; x < size.right; ++x, out += 3) {
      out[0] = static_cast<std::uint8_t>(row[x] >> 16);
      out[1] = static_cast<std::uint8_t>(row[x] >> 8);
      out[2] = static_cast<std::uint8_t>(row[x]);
    }
  }
  const auto noMemory = static_cast<std::int32_t>(SaveResult::kNoMemory);
  std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return noMemory;
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(size.right);
  ihdr.height = static_cast<std::uint32_t>(size.bottom);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  if (spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0 ||
      (level >= 0 && spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, level) != 0) ||
      spng_set_ihdr(ctx.get(), &ihdr) != 0 ||
      spng_encode_image(ctx.get(), rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) !=
          0) {
    return noMemory;
  }
  std::size_t bytes = 0;
  int error = 0;
  const std::unique_ptr<void, BufferFree> buffer(spng_get_png_buffer(ctx.get(), &bytes, &error));
  if (!buffer || error != 0) return noMemory;
  return FileImage::Write(fileName, static_cast<const std::uint8_t*>(buffer.get()),
                          static_cast<std::uint32_t>(bytes));
}

#endif

}  // namespace dusk
