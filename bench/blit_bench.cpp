// The blits of both variants side by side, on 640 x 480 and 1920 x 1080
// surfaces: unscaled Blt against the faster of two reference copies of the
// same rows (memcpy and a plain 16-byte vector loop), packed BltAdd against
// pixman's ADD on a8r8g8b8 (the same saturating sums), the weighted and
// halving blits, and one stretched and one mirrored case.
//
// The copies also run with the destination one pixel to the right: how the
// two addresses fall relative to each other decides which string
// instructions the C library's memcpy uses, and how fast they run. After the
// runs a table gives each Blt's speed as a ratio to the faster reference
// (medians of nine repetitions).
#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dusk/blit/blit.h"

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

// Width, height, and the destination's column: 0, or 1 for rows that start
// four bytes further on.
void CopyCases(benchmark::internal::Benchmark* b) {
  for (std::int64_t dx : {0, 1}) b->Args({640, 480, dx})->Args({1920, 1080, dx});
  b->Repetitions(9)->ReportAggregatesOnly(true);
}

// Runs step(pair, w, h, dx) on the case's surfaces, counting the bytes an
// unscaled Blt of the source to (dx, 0) copies.
template <class Step>
void CopyCase(benchmark::State& state, Variant v, Step step) {
  const auto w = static_cast<std::int32_t>(state.range(0));
  const auto h = static_cast<std::int32_t>(state.range(1));
  const auto dx = static_cast<std::int32_t>(state.range(2));
  Pair p(v, w, h, w, h);
  for (auto _ : state) {
    step(p, w, h, dx);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(w - dx) * h * 4);
}

// The rows of that Blt, each copied with row(d, s, n).
template <class RowFn>
auto Rows(RowFn row) {
  return [row](Pair& p, std::int32_t w, std::int32_t h, std::int32_t dx) {
    Pixel32* const* dRows = p.dst->RowTable();
    Pixel32* const* sRows = p.src.GetImpl()->RowTable();
    for (std::int32_t y = 0; y < h; ++y) row(dRows[y] + dx, sRows[y], std::size_t(w - dx));
  };
}

void BM_CopyMemcpy(benchmark::State& state) {
  CopyCase(state, kPlain, Rows([](Pixel32* d, const Pixel32* s, std::size_t n) {
             std::memcpy(d, s, n * sizeof(Pixel32));
           }));
}
BENCHMARK(BM_CopyMemcpy)->Apply(CopyCases);

void BM_CopyVectorLoop(benchmark::State& state) {
  CopyCase(state, kPlain, Rows([](Pixel32* d, const Pixel32* s, std::size_t n) {
             std::size_t i = 0;
             for (; i + 4 <= n; i += 4) {
               _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
             }
             for (; i < n; ++i) d[i] = s[i];
           }));
}
BENCHMARK(BM_CopyVectorLoop)->Apply(CopyCases);

template <Variant v>
void BM_Blt(benchmark::State& state) {
  CopyCase(state, v, [](Pair& p, std::int32_t, std::int32_t, std::int32_t dx) {
    p.dst->Blt(p.src, dx, 0, nullptr, nullptr, nullptr);
  });
}
BENCHMARK(BM_Blt<kPlain>)->Apply(CopyCases);
BENCHMARK(BM_Blt<kPacked>)->Apply(CopyCases);

// The rows through the move the batch path and Load use.
void BM_MovePixels(benchmark::State& state) {
  CopyCase(state, kPlain, Rows(&dusk::MovePixels));
}
BENCHMARK(BM_MovePixels)->Apply(CopyCases);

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

// Keeps the median time of every copy case, to print the ratios after the runs.
// Processor time, not wall time: on a shared machine the time a case spends
// preempted says nothing about the copy.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[run.run_name.args][run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Reference time over the Blt's time: 1 is as fast as the faster of memcpy
  // and the vector loop.
  void PrintRatios() const {
    if (medians_.empty()) return;
    std::printf("\nspeed / faster reference copy (medians of processor time)\n");
    std::printf("%-16s %-14s %10s %10s %10s\n", "width/height/dx", "reference", "Blt plain",
                "Blt packed", "MovePixels");
    for (const auto& [args, times] : medians_) {
      const auto time = [&](const char* name) {
        const auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
      };
      const double memcpyTime = time("BM_CopyMemcpy");
      const double loopTime = time("BM_CopyVectorLoop");
      if (memcpyTime == 0 || loopTime == 0) continue;
      const double ref = std::min(memcpyTime, loopTime);
      const auto ratio = [&](const char* name) {
        const double t = time(name);
        return t == 0 ? 0.0 : ref / t;
      };
      std::printf("%-16s %-14s %10.2f %10.2f %10.2f\n", args.c_str(),
                  memcpyTime <= loopTime ? "memcpy" : "vector loop", ratio("BM_Blt<kPlain>"),
                  ratio("BM_Blt<kPacked>"), ratio("BM_MovePixels"));
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> medians_;
};

}  // namespace

// Repetitions of the cases take turns in random order unless the command line
// says otherwise, so that a change in the machine's load falls on every case
// alike rather than on the one that happens to run then.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
