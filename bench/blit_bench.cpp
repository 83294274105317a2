// The blits of both variants side by side, on 640 x 480 and 1920 x 1080
// surfaces: Blt against memcpy of the same rows, packed BltAdd against
// pixman's ADD on a8r8g8b8 (the same saturating sums), the weighted and
// halving blits, and one stretched and one mirrored case.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <memory>
#include <vector>

#include "blit/blit.h"

namespace {

using dusk::Pixel32;

enum Variant { kPlain, kPacked };

std::unique_ptr<dusk::SurfaceImpl> MakeImpl(Variant v) {
  if (v == kPlain) return std::make_unique<dusk::SurfaceImplPlain>();
  return std::make_unique<dusk::SurfaceImplMmx>();
}

void FillNoise(dusk::SurfaceImpl& s, std::uint32_t seed) {
  std::int32_t w = 0, h = 0;
  s.GetSize(w, h);
  std::uint32_t x = seed;
  for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
    x = x * 1664525u + 1013904223u;
    s.GetPixels()[i] = x;
  }
}

struct Pair {
  dusk::Surface src;
  std::unique_ptr<dusk::SurfaceImpl> dst;
  Pair(Variant v, std::int32_t w, std::int32_t h, std::int32_t srcW, std::int32_t srcH)
      : dst(MakeImpl(v)) {
    src.Create(srcW, srcH);
    FillNoise(*src.GetImpl(), 1);
    dst->Create(w, h);
    FillNoise(*dst, 2);
  }
};

template <class Fn>
void Loop(benchmark::State& state, Variant v, Fn fn, std::int32_t srcDiv = 1) {
  const auto w = static_cast<std::int32_t>(state.range(0));
  const auto h = static_cast<std::int32_t>(state.range(1));
  Pair p(v, w, h, w / srcDiv, h / srcDiv);
  for (auto _ : state) {
    fn(*p.dst, p.src, w, h);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(w) * h * 4);
}

void Sizes(benchmark::internal::Benchmark* b) { b->Args({640, 480})->Args({1920, 1080}); }

void BM_Memcpy(benchmark::State& state) {
  const auto w = static_cast<std::size_t>(state.range(0));
  const auto h = static_cast<std::size_t>(state.range(1));
  std::vector<Pixel32> a(w * h, 0x5A5A5A5Au), b(w * h);
  for (auto _ : state) {
    for (std::size_t y = 0; y < h; ++y) std::memcpy(&b[y * w], &a[y * w], w * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(w * h * 4));
}
BENCHMARK(BM_Memcpy)->Apply(Sizes);

template <Variant v>
void BM_Blt(benchmark::State& state) {
  Loop(state, v, [](dusk::SurfaceImpl& d, const dusk::Surface& s, auto, auto) {
    d.Blt(s, 0, 0, nullptr, nullptr, nullptr);
  });
}
BENCHMARK(BM_Blt<kPlain>)->Apply(Sizes);
BENCHMARK(BM_Blt<kPacked>)->Apply(Sizes);

template <Variant v>
void BM_BltAdd(benchmark::State& state) {
  Loop(state, v, [](dusk::SurfaceImpl& d, const dusk::Surface& s, auto, auto) {
    d.BltAdd(s, 0, 0, nullptr, nullptr, nullptr);
  });
}
BENCHMARK(BM_BltAdd<kPlain>)->Apply(Sizes);
BENCHMARK(BM_BltAdd<kPacked>)->Apply(Sizes);

void BM_PixmanAdd(benchmark::State& state) {
  const auto w = static_cast<int>(state.range(0));
  const auto h = static_cast<int>(state.range(1));
  Pair p(kPacked, w, h, w, h);
  pixman_image_t* src = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, w, h, reinterpret_cast<std::uint32_t*>(p.src.GetImpl()->GetPixels()), w * 4);
  pixman_image_t* dst = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, w, h, reinterpret_cast<std::uint32_t*>(p.dst->GetPixels()), w * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetBytesProcessed(state.iterations() * std::int64_t(w) * h * 4);
}
BENCHMARK(BM_PixmanAdd)->Apply(Sizes);

template <Variant v>
void BM_BltAlpha(benchmark::State& state) {
  Loop(state, v, [](dusk::SurfaceImpl& d, const dusk::Surface& s, auto, auto) {
    d.BltAlpha(s, 0, 0, nullptr, nullptr, nullptr);
  });
}
BENCHMARK(BM_BltAlpha<kPlain>)->Apply(Sizes);
BENCHMARK(BM_BltAlpha<kPacked>)->Apply(Sizes);

template <Variant v>
void BM_BltBlend(benchmark::State& state) {
  Loop(state, v, [](dusk::SurfaceImpl& d, const dusk::Surface& s, auto, auto) {
    d.BltBlend(s, 0, 0, 0x4080C0, 0xBF7F3F, nullptr, nullptr, nullptr);
  });
}
BENCHMARK(BM_BltBlend<kPlain>)->Apply(Sizes);
BENCHMARK(BM_BltBlend<kPacked>)->Apply(Sizes);

template <Variant v>
void BM_BltAlphaBlend(benchmark::State& state) {
  Loop(state, v, [](dusk::SurfaceImpl& d, const dusk::Surface& s, auto, auto) {
    d.BltAlphaBlend(s, 0, 0, 0x4080C0, 0xBF7F3F, nullptr, nullptr, nullptr);
  });
}
BENCHMARK(BM_BltAlphaBlend<kPlain>)->Apply(Sizes);
BENCHMARK(BM_BltAlphaBlend<kPacked>)->Apply(Sizes);

template <Variant v>
void BM_BltHalf(benchmark::State& state) {
  Loop(state, v, [](dusk::SurfaceImpl& d, const dusk::Surface& s, auto, auto) {
    d.BltHalf(s, 0, 0, nullptr, nullptr, nullptr);
  });
}
BENCHMARK(BM_BltHalf<kPlain>)->Apply(Sizes);
BENCHMARK(BM_BltHalf<kPacked>)->Apply(Sizes);

template <Variant v>
void BM_BltKeyedMirror(benchmark::State& state) {
  Loop(state, v, [](dusk::SurfaceImpl& d, const dusk::Surface& s, auto, auto) {
    d.BltKeyedMirror(s, 0, 0, nullptr, nullptr, nullptr);
  });
}
BENCHMARK(BM_BltKeyedMirror<kPlain>)->Apply(Sizes);
BENCHMARK(BM_BltKeyedMirror<kPacked>)->Apply(Sizes);

// A quarter-size source stretched to the whole destination.
template <Variant v>
void BM_BltKeyedStretched(benchmark::State& state) {
  Loop(
      state, v,
      [](dusk::SurfaceImpl& d, const dusk::Surface& s, std::int32_t w, std::int32_t h) {
        const dusk::Size size{w, h};
        d.BltKeyed(s, 0, 0, nullptr, &size, nullptr);
      },
      2);
}
BENCHMARK(BM_BltKeyedStretched<kPlain>)->Apply(Sizes);
BENCHMARK(BM_BltKeyedStretched<kPacked>)->Apply(Sizes);

}  // namespace
