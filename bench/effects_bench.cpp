// The effects on a 640 x 480 picture beside the plain Blt of the same size,
// the yardstick: RotateBlt at angle 64 (an eighth turn about the centre),
// Blur and Brightness over the whole surface; and ScaleDownArea from full HD.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <new>

#include "dusk/effects/effects.h"

namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
constexpr std::int64_t kPixels = std::int64_t{kWidth} * kHeight;

void FillPicture(dusk::Surface& s) {
  if (s.Create(kWidth, kHeight) != 0) throw std::bad_alloc();
  dusk::Pixel32* const* rows = s.GetImpl()->RowTable();
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      rows[y][x] = static_cast<dusk::Pixel32>((x * 7 + y * 13) * 0x010203u) & 0x00FFFFFFu;
    }
  }
}

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kPixels);
  state.SetBytesProcessed(state.iterations() * kPixels * 4);
}

// Blt of the variant the processor selects (level 3 and up: packed), and of
// the portable one.
void BM_Blt640x480(benchmark::State& state) {
  dusk::Surface src;
  FillPicture(src);
  std::unique_ptr<dusk::SurfaceImpl> dst =
      dusk::CreateSurfaceImpl(static_cast<std::int32_t>(state.range(0)));
  if (dst->Create(kWidth, kHeight) != 0) state.SkipWithError("no memory");
  for (auto _ : state) {
    dst->Blt(src, 0, 0, nullptr, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_Blt640x480)->Arg(1)->Arg(dusk::CpuLevel())->ArgName("level");

void BM_RotateBlt640x480Angle64(benchmark::State& state) {
  dusk::Surface src, dst;
  FillPicture(src);
  if (dst.Create(kWidth, kHeight) != 0) state.SkipWithError("no memory");
  for (auto _ : state) {
    dst.GetImpl()->RotateBlt(src, nullptr, 0, 0, 64, 65536, 4, nullptr);
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_RotateBlt640x480Angle64);

void BM_Blur640x480(benchmark::State& state) {
  dusk::Surface s;
  FillPicture(s);
  for (auto _ : state) {
    s.GetImpl()->Blur(nullptr);
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_Blur640x480);

void BM_Brightness640x480(benchmark::State& state) {
  dusk::Surface s;
  FillPicture(s);
  for (auto _ : state) {
    s.Brightness(200);
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_Brightness640x480);

// A full-HD frame averaged down to a contact sheet's thumbnail; items are
// the source's pixels.
void BM_ScaleDownArea1920x1080To160x90(benchmark::State& state) {
  dusk::Surface src, dst;
  if (src.Create(1920, 1080) != 0 || dst.Create(160, 90) != 0) {
    state.SkipWithError("no memory for the surfaces");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(dusk::ScaleDownArea(dst, {0, 0, 160, 90}, src));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_ScaleDownArea1920x1080To160x90);

}  // namespace
