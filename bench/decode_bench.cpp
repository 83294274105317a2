// Decoding into a 32-bit section: bitmaps copied (24 bits) or drawn through
// the renderer (8 bits, 16 bits), and the example JPEG and PNG through the
// picture loader, beside a plain copy of the same number of pixel bytes.
// Then Surface::Load of large JPEG (YCbCr and Adobe CMYK), PNG and WebP
// (lossy and lossless) files side by side with the decoder libraries' own
// decode of the same files (to RGBA, to CMYK), and with the route Load took
// before it decoded into the surface (the picture drawn into a bitmap, then
// copied). A lossy AVIF file loads beside libavif's own decode and
// conversion (the floor) and, where the build found it, libvips's decode of
// the same bytes (through libheif). The files stay in the temporary folder
// for bench/decode_pillow.py, which times Pillow's decode of them (TIFF's
// peer: an LZW RGB file).
#include <benchmark/benchmark.h>

#include <avif/avif.h>
#include <spng.h>
#include <turbojpeg.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <webp/decode.h>
#include <webp/encode.h>
#ifdef DUSK_BENCH_HAS_VIPS
#include <vips/vips.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/image.h"
#include "dusk/platform/bitmap.h"
#include "dusk/surface/dib_bitmap.h"
#include "dusk/surface/surface.h"
#include "tests/support/tiff_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kW = 640, kH = 480;

void Put(Bytes& b, std::size_t at, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

Bytes MakeBmp(std::uint16_t bitCount) {
  const std::uint32_t table = bitCount == 8 ? 1024 : 0;
  const std::uint32_t stride = (kW * bitCount / 8 + 3) / 4 * 4;
  Bytes b(54 + table + std::size_t{stride} * kH);
  b[0] = 'B', b[1] = 'M';
  Put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
  Put(b, 10, 54 + table, 4);
  Put(b, 14, 40, 4);
  Put(b, 18, kW, 4);
  Put(b, 22, kH, 4);
  Put(b, 26, 1, 2);
  Put(b, 28, bitCount, 2);
  for (std::size_t i = 54; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 31 >> 2);
  return b;
}

Bytes ReadExample(const char* name) {
  const auto path = std::filesystem::path(DUSK_SOURCE_DIR) / "examples" / name;
  std::ifstream in(path, std::ios::binary);
  Bytes b(std::filesystem::file_size(path));
  in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return b;
}

// What the library's bitmap loader does with a decoder.
void LoadInto32(benchmark::State& state, const Bytes& bytes) {
  using namespace dusk;
  for (auto _ : state) {
    FileImage file;
    benchmark::DoNotOptimize(
        file.AttachMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    std::unique_ptr<ImageDecoder> decoder = CreateDecoder();
    std::int32_t w = 0, h = 0;
    if (decoder->Load(&file) != 0 || decoder->GetSize(&w, &h) != 0) state.SkipWithError("load");
    platform::UniqueScreenDc screen(platform::GetScreenDc());
    platform::BitmapInfoHeader header;
    header.width = w;
    header.height = -h;
    header.bitCount = 32;
    void* bits = nullptr;
    platform::UniqueBitmap bitmap(
        platform::CreateDibSection(screen.get(), header, platform::kDibRgbColors, &bits));
    platform::UniqueDc dc(platform::CreateCompatibleDc(nullptr));
    platform::SelectObject(dc.get(), bitmap.get());
    if (decoder->Copy32(static_cast<Pixel32*>(bits), w * 4) != 0 && decoder->Draw(dc.get()) != 0) {
      state.SkipWithError("draw");
    }
    benchmark::DoNotOptimize(bits);
    dc.reset();
  }
}

void BM_Bmp24Copy32(benchmark::State& state) { LoadInto32(state, MakeBmp(24)); }
void BM_Bmp8Draw(benchmark::State& state) { LoadInto32(state, MakeBmp(8)); }
void BM_Bmp16Draw(benchmark::State& state) { LoadInto32(state, MakeBmp(16)); }
void BM_JpegRocket(benchmark::State& state) { LoadInto32(state, ReadExample("rocket.jpg")); }
void BM_PngChelsea(benchmark::State& state) { LoadInto32(state, ReadExample("chelsea.png")); }

void BM_MemcpyPixels(benchmark::State& state) {
  std::vector<std::uint8_t> from(std::size_t{kW} * kH * 4, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
}

// ---- Load against the decoder libraries ------------------------------------

// A photograph (the example PNG) scaled up to width x height with a little
// noise, as a camera's picture has: RGBA, opaque.
Bytes PhotoRgba(int width, int height) {
  const Bytes png = ReadExample("chelsea.png");
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, png.data(), png.size());
  spng_ihdr ihdr{};
  spng_get_ihdr(ctx, &ihdr);
  std::size_t bytes = 0;
  spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &bytes);
  Bytes small(bytes);
  spng_decode_image(ctx, small.data(), small.size(), SPNG_FMT_RGBA8, 0);
  spng_ctx_free(ctx);
  const int sw = static_cast<int>(ihdr.width), sh = static_cast<int>(ihdr.height);
  std::mt19937 random(1);
  Bytes out(std::size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Bilinear in 8.8 fixed point.
      const int fx = x * (sw - 1) * 256 / width, fy = y * (sh - 1) * 256 / height;
      const int x0 = fx >> 8, y0 = fy >> 8, ax = fx & 255, ay = fy & 255;
      for (int c = 0; c < 4; ++c) {
        auto at = [&](int xx, int yy) { return int{small[(std::size_t(yy) * sw + xx) * 4 + c]}; };
        const int top = at(x0, y0) * (256 - ax) + at(x0 + 1, y0) * ax;
        const int bottom = at(x0, y0 + 1) * (256 - ax) + at(x0 + 1, y0 + 1) * ax;
        int v = (top * (256 - ay) + bottom * ay) >> 16;
        if (c < 3) v += static_cast<int>(random() % 7) - 3;
        out[(std::size_t(y) * width + x) * 4 + c] =
            static_cast<std::uint8_t>(c == 3 ? 255 : std::clamp(v, 0, 255));
      }
    }
  }
  return out;
}

Bytes EncodeJpeg(const Bytes& rgba, int width, int height) {
  tjhandle handle = tjInitCompress();
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  tjCompress2(handle, rgba.data(), width, width * 4, height, TJPF_RGBA, &buffer, &size, TJSAMP_420,
              90, 0);
  Bytes out(buffer, buffer + size);
  tjFree(buffer);
  tjDestroy(handle);
  return out;
}

Bytes EncodePng(const Bytes& rgba, int width, int height) {
  Bytes out;
  dusk::codecs::kPngKind.encode(rgba.data(), width, height, out);
  return out;
}

Bytes EncodeWebp(const Bytes& rgba, int width, int height) {
  std::uint8_t* out = nullptr;
  const std::size_t size = WebPEncodeRGBA(rgba.data(), width, height, width * 4, 80, &out);
  Bytes file(out, out + size);
  WebPFree(out);
  return file;
}

// LZW RGB in strips of 16 rows, as libtiff's writer makes it.
Bytes EncodeTiff(const Bytes& rgba, int width, int height) {
  dusk::testing::TiffPage page;
  page.compression = COMPRESSION_LZW;
  page.stripRows = 16;
  page.width = width, page.height = height;
  page.values.reserve(std::size_t(width) * height * 3);
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    page.values.insert(page.values.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  const auto path = std::filesystem::temp_directory_path() / "dusk-decode-bench-encoding.tif";
  Bytes file = dusk::testing::WriteTiff(path, {page});
  std::filesystem::remove(path);
  return file;
}

// A photograph's form: 8-bit 4:2:0, BT.601, limited range, no alpha, at
// libaom's fastest speed.
Bytes EncodeAvif(const Bytes& rgba, int width, int height) {
  avifImage* image = avifImageCreate(width, height, 8, AVIF_PIXEL_FORMAT_YUV420);
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, image);
  rgb.pixels = const_cast<std::uint8_t*>(rgba.data());
  rgb.rowBytes = static_cast<std::uint32_t>(width * 4);
  rgb.ignoreAlpha = AVIF_TRUE;
  avifEncoder* encoder = avifEncoderCreate();
  encoder->minQuantizer = 20;
  encoder->maxQuantizer = 30;
  encoder->speed = AVIF_SPEED_FASTEST;
  avifRWData out = AVIF_DATA_EMPTY;
  Bytes file;
  if (avifImageRGBToYUV(image, &rgb) == AVIF_RESULT_OK &&
      avifEncoderWrite(encoder, image, &out) == AVIF_RESULT_OK) {
    file.assign(out.data, out.data + out.size);
  }
  avifRWDataFree(&out);
  avifEncoderDestroy(encoder);
  avifImageDestroy(image);
  return file;
}

// C, M, Y, K inks of the pixels (black under the darkest channel), stored
// inverted with an Adobe marker as Adobe's tools write them, at quality 90
// without subsampling.
Bytes EncodeJpegCmyk(const Bytes& rgba, int width, int height) {
  Bytes stored(rgba.size());
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    const int light = std::max({rgba[i], rgba[i + 1], rgba[i + 2]});
    for (int c = 0; c < 3; ++c) {
      const int ink = light == 0 ? 0 : 255 - rgba[i + c] * 255 / light;
      stored[i + c] = static_cast<std::uint8_t>(255 - ink);
    }
    stored[i + 3] = static_cast<std::uint8_t>(light);  // 255 - black
  }
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[] = {stored.data() + std::size_t(info.next_scanline) * width * 4};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&info);
  return out;
}

Bytes EncodeWebpLossless(const Bytes& rgba, int width, int height) {
  std::uint8_t* out = nullptr;
  const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &out);
  Bytes file(out, out + size);
  WebPFree(out);
  return file;
}

enum class Kind { kJpeg, kPng, kWebp, kAvif, kJpegCmyk, kWebpLossless, kTiff };

const char* Extension(Kind kind) {
  switch (kind) {
    case Kind::kJpeg:
      return ".jpg";
    case Kind::kPng:
      return ".png";
    case Kind::kWebp:
      return ".webp";
    case Kind::kAvif:
      return ".avif";
    case Kind::kJpegCmyk:
      return "-cmyk.jpg";
    case Kind::kWebpLossless:
      return "-lossless.webp";
    case Kind::kTiff:
      return ".tif";
  }
  return "";
}

Bytes Encode(Kind kind, const Bytes& rgba, int width, int height) {
  switch (kind) {
    case Kind::kJpeg:
      return EncodeJpeg(rgba, width, height);
    case Kind::kPng:
      return EncodePng(rgba, width, height);
    case Kind::kWebp:
      return EncodeWebp(rgba, width, height);
    case Kind::kAvif:
      return EncodeAvif(rgba, width, height);
    case Kind::kJpegCmyk:
      return EncodeJpegCmyk(rgba, width, height);
    case Kind::kWebpLossless:
      return EncodeWebpLossless(rgba, width, height);
    case Kind::kTiff:
      return EncodeTiff(rgba, width, height);
  }
  return {};
}

// The file of one case, written once to the temporary folder for Load.
struct BenchFile {
  Bytes bytes;
  std::string path;
};

const BenchFile& FileOf(Kind kind, int width, int height) {
  static std::vector<std::pair<std::string, BenchFile>> made;
  const std::string name =
      "dusk-decode-bench-" + std::to_string(width) + "x" + std::to_string(height) + Extension(kind);
  for (auto& [key, file] : made) {
    if (key == name) return file;
  }
  const Bytes rgba = PhotoRgba(width, height);
  BenchFile file;
  file.bytes = Encode(kind, rgba, width, height);
  file.path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(file.path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.bytes.data()),
             static_cast<std::streamsize>(file.bytes.size()));
  made.emplace_back(name, std::move(file));
  return made.back().second;
}

void BM_Load(benchmark::State& state, Kind kind) {
  const BenchFile& file =
      FileOf(kind, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    dusk::Surface surface;
    if (surface.Load(file.path) != 0) state.SkipWithError("load");
    benchmark::DoNotOptimize(surface.GetImpl()->GetPixels());
  }
}

// What Load did before: read the file, draw the decoded picture into a
// 32-bit bitmap, copy it into a surface and clear the alpha bytes (the
// surface here is cleared once more by Create).
void BM_OldRoute(benchmark::State& state, Kind kind) {
  const BenchFile& file =
      FileOf(kind, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    dusk::DibBitmap bitmap;
    std::int32_t w = 0, h = 0;
    if (bitmap.Load(file.path, 32) != 0 || bitmap.GetSize(w, h) != 0) state.SkipWithError("load");
    dusk::Surface surface;
    if (surface.Create(w, h) != 0) state.SkipWithError("no memory");
    dusk::Pixel32* p = surface.GetImpl()->GetPixels();
    std::memcpy(p, bitmap.Bits(), std::size_t(w) * h * 4);
    for (std::size_t i = 0, n = std::size_t(w) * h; i < n; ++i) p[i] &= 0x00FFFFFFu;
    benchmark::DoNotOptimize(p);
  }
}

// The libraries' own decode of the same bytes, from memory, to RGBA.
void BM_TurboJpegRgba(benchmark::State& state) {
  const BenchFile& file =
      FileOf(Kind::kJpeg, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    tjhandle handle = tjInitDecompress();
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    tjDecompressHeader3(handle, file.bytes.data(), file.bytes.size(), &w, &h, &subsampling,
                        &colorspace);
    std::unique_ptr<std::uint8_t[]> rgba(new std::uint8_t[std::size_t(w) * h * 4]);
    if (tjDecompress2(handle, file.bytes.data(), file.bytes.size(), rgba.get(), w, w * 4, h,
                      TJPF_RGBA, 0) != 0) {
      state.SkipWithError("decode");
    }
    benchmark::DoNotOptimize(rgba.get());
    tjDestroy(handle);
  }
}

void BM_SpngRgba8(benchmark::State& state) {
  const BenchFile& file =
      FileOf(Kind::kPng, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, file.bytes.data(), file.bytes.size());
    std::size_t bytes = 0;
    spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &bytes);
    std::unique_ptr<std::uint8_t[]> rgba(new std::uint8_t[bytes]);
    if (spng_decode_image(ctx, rgba.get(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) {
      state.SkipWithError("decode");
    }
    benchmark::DoNotOptimize(rgba.get());
    spng_ctx_free(ctx);
  }
}

// TurboJPEG's decode of the CMYK file to its inks alone, before any rule
// makes them light.
void BM_TurboJpegCmyk(benchmark::State& state) {
  const BenchFile& file =
      FileOf(Kind::kJpegCmyk, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    tjhandle handle = tjInitDecompress();
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    tjDecompressHeader3(handle, file.bytes.data(), file.bytes.size(), &w, &h, &subsampling,
                        &colorspace);
    std::unique_ptr<std::uint8_t[]> cmyk(new std::uint8_t[std::size_t(w) * h * 4]);
    if (tjDecompress2(handle, file.bytes.data(), file.bytes.size(), cmyk.get(), w, w * 4, h,
                      TJPF_CMYK, 0) != 0) {
      state.SkipWithError("decode");
    }
    benchmark::DoNotOptimize(cmyk.get());
    tjDestroy(handle);
  }
}

// libwebp's own decode into a buffer it allocates, in the byte order of
// the surface's pixels.
void BM_WebpDecodeBgra(benchmark::State& state, Kind kind) {
  const BenchFile& file =
      FileOf(kind, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    int w = 0, h = 0;
    std::uint8_t* bgra = WebPDecodeBGRA(file.bytes.data(), file.bytes.size(), &w, &h);
    if (bgra == nullptr) state.SkipWithError("decode");
    benchmark::DoNotOptimize(bgra);
    WebPFree(bgra);
  }
}

// libavif's own decode and conversion, in the byte order of the surface's
// pixels, into a buffer it allocates: the floor of Load.
void BM_AvifDecodeBgra(benchmark::State& state) {
  const BenchFile& file =
      FileOf(Kind::kAvif, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    avifDecoder* decoder = avifDecoderCreate();
    avifImage* image = avifImageCreateEmpty();
    avifRGBImage rgb;
    if (avifDecoderReadMemory(decoder, image, file.bytes.data(), file.bytes.size()) !=
        AVIF_RESULT_OK) {
      state.SkipWithError("decode");
    }
    avifRGBImageSetDefaults(&rgb, image);
    rgb.format = AVIF_RGB_FORMAT_BGRA;
    avifRGBImageAllocatePixels(&rgb);
    if (avifImageYUVToRGB(image, &rgb) != AVIF_RESULT_OK) state.SkipWithError("convert");
    benchmark::DoNotOptimize(rgb.pixels);
    avifRGBImageFreePixels(&rgb);
    avifImageDestroy(image);
    avifDecoderDestroy(decoder);
  }
}

#ifdef DUSK_BENCH_HAS_VIPS
// libvips's decode of the same bytes into memory it allocates (3 bytes a
// pixel, as the file has no alpha), on one thread and without its cache.
void BM_VipsAvif(benchmark::State& state) {
  static const bool started = VIPS_INIT("decode_bench") == 0;
  if (!started) state.SkipWithError("vips");
  vips_concurrency_set(1);
  vips_cache_set_max(0);
  const BenchFile& file =
      FileOf(Kind::kAvif, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    VipsImage* image = vips_image_new_from_buffer(file.bytes.data(), file.bytes.size(), "", NULL);
    std::size_t size = 0;
    void* pixels = image != nullptr ? vips_image_write_to_memory(image, &size) : nullptr;
    if (pixels == nullptr) state.SkipWithError("decode");
    benchmark::DoNotOptimize(pixels);
    g_free(pixels);
    if (image != nullptr) g_object_unref(image);
  }
}
BENCHMARK(BM_VipsAvif)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

void BM_LoadJpeg(benchmark::State& state) { BM_Load(state, Kind::kJpeg); }
void BM_LoadPng(benchmark::State& state) { BM_Load(state, Kind::kPng); }
void BM_LoadWebp(benchmark::State& state) { BM_Load(state, Kind::kWebp); }
void BM_LoadAvif(benchmark::State& state) { BM_Load(state, Kind::kAvif); }
void BM_LoadJpegCmyk(benchmark::State& state) { BM_Load(state, Kind::kJpegCmyk); }
void BM_LoadWebpLossless(benchmark::State& state) { BM_Load(state, Kind::kWebpLossless); }
void BM_WebpDecodeBgraLossy(benchmark::State& state) { BM_WebpDecodeBgra(state, Kind::kWebp); }
void BM_WebpDecodeBgraLossless(benchmark::State& state) {
  BM_WebpDecodeBgra(state, Kind::kWebpLossless);
}
void BM_LoadTiff(benchmark::State& state) { BM_Load(state, Kind::kTiff); }
void BM_OldRouteJpeg(benchmark::State& state) { BM_OldRoute(state, Kind::kJpeg); }
void BM_OldRoutePng(benchmark::State& state) { BM_OldRoute(state, Kind::kPng); }

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_TurboJpegRgba)->Apply(Sizes);
BENCHMARK(BM_LoadJpeg)->Apply(Sizes);
BENCHMARK(BM_OldRouteJpeg)->Apply(Sizes);
BENCHMARK(BM_SpngRgba8)->Apply(Sizes);
BENCHMARK(BM_LoadPng)->Apply(Sizes);
BENCHMARK(BM_OldRoutePng)->Apply(Sizes);
BENCHMARK(BM_TurboJpegCmyk)->Apply(Sizes);
BENCHMARK(BM_LoadJpegCmyk)->Apply(Sizes);
BENCHMARK(BM_WebpDecodeBgraLossy)->Apply(Sizes);
BENCHMARK(BM_LoadWebp)->Apply(Sizes);
BENCHMARK(BM_AvifDecodeBgra)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadAvif)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WebpDecodeBgraLossless)->Apply(Sizes);
BENCHMARK(BM_LoadWebpLossless)->Apply(Sizes);
BENCHMARK(BM_LoadTiff)->Apply(Sizes);

BENCHMARK(BM_Bmp24Copy32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bmp8Draw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bmp16Draw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JpegRocket)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngChelsea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyPixels)->Unit(benchmark::kMicrosecond);

}  // namespace
