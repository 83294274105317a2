// Decoding into a 32-bit section: bitmaps copied (24 bits) or drawn through
// the renderer (8 bits, 16 bits), and the example JPEG and PNG through the
// picture loader, beside a plain copy of the same number of pixel bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/image/image.h"
#include "dusk/platform/bitmap.h"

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
    file.AttachMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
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

BENCHMARK(BM_Bmp24Copy32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bmp8Draw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bmp16Draw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JpegRocket)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngChelsea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyPixels)->Unit(benchmark::kMicrosecond);

}  // namespace
