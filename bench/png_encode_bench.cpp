// The recipe's PNG files: a 1920 x 1080 day variant of a photograph written
// by WriteRgbPng (Up-filtered rows, libdeflate) beside libspng's encoder
// (its own filter choice, zlib) at the same levels, each to a file. Every
// file is decoded once, before timing, and must give the surface's pixels.
// The counter "bytes" is the file's size.
#include <benchmark/benchmark.h>

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dusk/batch/recipe_pass.h"
#include "dusk/effects/gray_tint.h"
#include "dusk/file/file.h"
#include "dusk/surface/surface.h"

namespace {

using dusk::Pixel32;
using dusk::Surface;
// Compares two PNG writers by running both through one template, Encode, on the same picture. The
// picture is built once and shared, so each writer and level gets identical pixels. Encode writes
// a file, decodes it again and compares it with the picture, and starts the timed loop only if
// they agree. A timed step covers all from the surface to the finished file, including the packing
// of pixels into RGB bytes.
constexpr int kW = 1920, kH = 1080;

// The example photograph scaled up bilinearly (smooth, as a resized photo
// is), then tinted as the day variant is.
const Surface& DayPicture() {
  // The lambda runs on the first call only; later calls return the same surface, so references to
  // it stay good until the program exits.
  static const std::unique_ptr<Surface> picture = [] {
    auto made = std::make_unique<Surface>();
    Surface small;
    Surface& big = *made;
    const std::string name = std::string(DUSK_SOURCE_DIR) + "/examples/chelsea.png";
    if (small.Load(name) != 0 || big.Create(kW, kH) != 0) std::abort();
    std::int32_t sw = 0, sh = 0;
    small.GetSize(sw, sh);
    Pixel32* const* from = small.GetImpl()->RowTable();
    Pixel32* const* to = big.GetImpl()->RowTable();
    for (int y = 0; y < kH; ++y) {
      // Source positions carry eight fraction bits: the high part picks a row or column, the low
      // part is the weight of the next one. For a source 481 wide, x = 1 gives 480 * 256 / 1919 =
      // 64, that is column 0 with a quarter of column 1.
      const int fy = y * (sh - 1) * 256 / (kH - 1), y0 = fy >> 8, wy = fy & 255;
      for (int x = 0; x < kW; ++x) {
        const int fx = x * (sw - 1) * 256 / (kW - 1), x0 = fx >> 8, wx = fx & 255;
        // On the last row or column the position is exactly the source's last one with weight 0,
        // so the clamped neighbour adds nothing but keeps the index inside the table.
        const int x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
        Pixel32 out = 0xFF000000u;
        for (int shift : {16, 8, 0}) {
          auto c = [&](int yy, int xx) { return int(from[yy][xx] >> shift & 0xFF); };
          const int top = c(y0, x0) * (256 - wx) + c(y0, x1) * wx;
          const int bottom = c(y1, x0) * (256 - wx) + c(y1, x1) * wx;
          // The two blends scale by 256 each, hence the shift by 16. The weights add up to 256, so
          // a channel stays at 255 or less and cannot spill into its neighbour.
          out |= Pixel32((top * (256 - wy) + bottom * wy) >> 16) << shift;
        }
        to[y][x] = out;
      }
    }
    benchmark::DoNotOptimize(dusk::TintRect(big, dusk::kDayTint));
    return made;
  }();
  return *picture;
}

std::string OutPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// libspng hands its finished buffer over to the caller, who releases it with free, not delete.
struct Free {
  void operator()(void* p) const { std::free(p); }
};

// libspng's file of the picture, 0 on success.
int SpngWrite(const Surface& s, const std::string& path, int level) {
  std::vector<std::uint8_t> rgb(std::size_t{kW} * kH * 3);
  const Pixel32* p = s.GetImpl()->GetPixels();
  // Walks the pixels as one run without row gaps, and expects a surface of exactly kW x kH. Pixel
  // 0x00123456 becomes the bytes 12, 34, 56 in hexadecimal.
  for (std::size_t i = 0; i < std::size_t{kW} * kH; ++i) {
    rgb[3 * i] = std::uint8_t(p[i] >> 16), rgb[3 * i + 1] = std::uint8_t(p[i] >> 8);
    rgb[3 * i + 2] = std::uint8_t(p[i]);
  }
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  spng_ihdr ihdr{};
  ihdr.width = kW, ihdr.height = kH, ihdr.bit_depth = 8,
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  // Has the encoder collect the file in memory, from where it is fetched below and written by the
  // same FileImage::Write that the file benchmarks time.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, level);
  spng_set_ihdr(ctx.get(), &ihdr);
  if (spng_encode_image(ctx.get(), rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)) {
    return 1;
  }
  std::size_t bytes = 0;
  int error = 0;
  const std::unique_ptr<void, Free> png(spng_get_png_buffer(ctx.get(), &bytes, &error));
  return error != 0 ? 1 : dusk::FileImage::Write(path, png.get(), std::uint32_t(bytes));
}

// Whether the file decodes to the picture's pixels.
bool DecodesToPicture(const std::string& path) {
  Surface back;
  if (back.Load(path) != 0) return false;
  const Pixel32* a = back.GetImpl()->GetPixels();
  const Pixel32* b = DayPicture().GetImpl()->GetPixels();
  for (std::size_t i = 0; i < std::size_t{kW} * kH; ++i) {
    // The files store no alpha, so the top byte is left out of the comparison.
    if (((a[i] ^ b[i]) & 0x00FFFFFFu) != 0) return false;
  }
  return true;
}

template <int (*Write)(const Surface&, const std::string&, int)>
void Encode(benchmark::State& state, const char* file) {
  const Surface& picture = DayPicture();
  const std::string path = OutPath(file);
  const int level = static_cast<int>(state.range(0));
  // This first write and the check are not timed.
  if (Write(picture, path, level) != 0 || !DecodesToPicture(path)) {
    state.SkipWithError("the file does not give the picture back");
    return;
  }
  for (auto _ : state) {
    if (Write(picture, path, level) != 0) state.SkipWithError("write");
  }
  state.counters["bytes"] = double(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}

// Gives WriteRgbPng the exact signature that Encode's template parameter requires.
int DuskWrite(const Surface& s, const std::string& path, int level) {
  return dusk::WriteRgbPng(s, path, level);
}

void BM_WriteRgbPng(benchmark::State& state) { Encode<DuskWrite>(state, "dusk_png_bench.png"); }
void BM_SpngEncoder(benchmark::State& state) { Encode<SpngWrite>(state, "dusk_spng_bench.png"); }

BENCHMARK(BM_WriteRgbPng)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpngEncoder)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace
