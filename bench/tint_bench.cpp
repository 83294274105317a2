// TintRect on a 640 x 480 canvas beside a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "dusk/effects/gray_tint.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::size_t kBytes = std::size_t(kWidth) * kHeight * 4;

void BM_Memcpy640x480(benchmark::State& state) {
  std::vector<std::uint8_t> a(kBytes, 0x5A), b(kBytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), kBytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Memcpy640x480);

void BM_TintRect640x480(benchmark::State& state) {
  dusk::Surface canvas;
  canvas.Create(kWidth, kHeight);
  dusk::Pixel32* p = canvas.GetImpl()->GetPixels();
  for (int i = 0; i < kWidth * kHeight; ++i) p[i] = 0x00FFFFFFu - i;
  for (auto _ : state) {
    dusk::TintRect(canvas, dusk::kEveningTint);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_TintRect640x480);

void BM_TintRectOnePixelRule640x480(benchmark::State& state) {
  std::vector<dusk::Pixel32> pixels(std::size_t(kWidth) * kHeight, 0x00808080u);
  for (auto _ : state) {
    for (dusk::Pixel32& px : pixels) dusk::kEveningTint(&px, &px);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_TintRectOnePixelRule640x480);

}  // namespace
