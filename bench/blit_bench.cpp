// The blits side by side at 320 x 240 (cache-resident), 640 x 480 and
// 1920 x 1080: every operation in the portable family and in the packed
// family's SSE2 and AVX2 forms, pixman's ADD (the same saturating sums as
// BltAdd) and OVER (premultiplied, so only similar work to BltAlpha) on
// a8r8g8b8, and the faster of memcpy and a 16-byte vector loop as the memory
// reference. Copies also run with the destination one pixel to the right:
// how the two addresses fall decides which string instructions the C
// library's memcpy uses, and how fast they run.
//
// Repetitions take turns in random order, and after the runs tables give
// the ratios of the medians of processor time: AVX2 over SSE2, each packed
// form over the portable family, BltAdd over pixman's ADD and the copies
// over the memory reference. A form the processor lacks is reported
// skipped.
#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/median_table.h"
#include "dusk/blit/blit.h"

namespace {

using dusk::Pixel32;

enum Variant { kPlain, kSse2, kAvx2 };
const char* const kVariantNames[] = {"plain", "sse2", "avx2"};

std::unique_ptr<dusk::SurfaceImpl> MakeImpl(Variant v) {
  if (v == kPlain) return std::make_unique<dusk::SurfaceImplPlain>();
  return dusk::CreatePackedSurfaceImpl(v == kSse2 ? dusk::SimdTarget::kSse2
                                                  : dusk::SimdTarget::kAvx2);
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
  Pair(std::unique_ptr<dusk::SurfaceImpl> d, std::int32_t w, std::int32_t h, std::int32_t srcW,
       std::int32_t srcH)
      : dst(std::move(d)) {
    if (src.Create(srcW, srcH) != 0) throw std::bad_alloc();
    FillNoise(*src.GetImpl(), 1);
    // Some source pixels are the key, as in a sprite.
    src.SetColorKey(0, 0, 0);
    Pixel32* p = src.GetImpl()->GetPixels();
    for (std::size_t i = 0; i < std::size_t(srcW) * srcH; i += 5) p[i] = 0;
    if (dst->Create(w, h) != 0) throw std::bad_alloc();
    FillNoise(*dst, 2);
  }
};

constexpr std::int32_t kSizes[][2] = {{320, 240}, {640, 480}, {1920, 1080}};

// One blit of the whole destination; srcDiv > 1 stretches a smaller source.
struct BlitCase {
  const char* name;
  std::function<void(dusk::SurfaceImpl&, const dusk::Surface&, std::int32_t, std::int32_t)> run;
  std::int32_t srcDiv = 1;
};

void Draw(dusk::SurfaceImpl& d, const dusk::Surface& s, std::int32_t w, std::int32_t h,
          std::int32_t (dusk::SurfaceImpl::*op)(const dusk::Surface&, std::int32_t, std::int32_t,
                                                const dusk::Rect*, const dusk::Size*,
                                                const dusk::Rect*),
          bool stretch) {
  const dusk::Size size{w, h};
  (d.*op)(s, 0, 0, nullptr, stretch ? &size : nullptr, nullptr);
}

template <auto op>
BlitCase Plain(const char* name) {
  return {name, [](dusk::SurfaceImpl& d, const dusk::Surface& s, std::int32_t w, std::int32_t h) {
            Draw(d, s, w, h, op, false);
          }};
}

template <auto op>
BlitCase Stretched(const char* name) {
  return {name,
          [](dusk::SurfaceImpl& d, const dusk::Surface& s, std::int32_t w, std::int32_t h) {
            Draw(d, s, w, h, op, true);
          },
          2};
}

template <auto op>
BlitCase Weighted(const char* name) {
  return {name, [](dusk::SurfaceImpl& d, const dusk::Surface& s, std::int32_t, std::int32_t) {
            (d.*op)(s, 0, 0, 0x4080C0, 0xBF7F3F, nullptr, nullptr, nullptr);
          }};
}

std::vector<BlitCase> Cases() {
  using I = dusk::SurfaceImpl;
  return {
      Plain<&I::Blt>("Blt"),
      Plain<&I::BltKeyed>("BltKeyed"),
      Plain<&I::BltHalf>("BltHalf"),
      Weighted<&I::BltBlend>("BltBlend"),
      Plain<&I::BltAdd>("BltAdd"),
      Plain<&I::BltSub>("BltSub"),
      Plain<&I::BltRgb>("BltRgb"),
      Weighted<&I::BltAlphaBlend>("BltAlphaBlend"),
      Plain<&I::BltAlpha>("BltAlpha"),
      Plain<&I::BltKeepAlpha>("BltKeepAlpha"),
      Plain<&I::BltKeyedMirror>("BltKeyedMirror"),
      Plain<&I::BltHalfMirror>("BltHalfMirror"),
      Plain<&I::BltAddMirror>("BltAddMirror"),
      Stretched<&I::BltKeyed>("BltKeyedStretched"),
      Stretched<&I::BltHalf>("BltHalfStretched"),
      Stretched<&I::BltAlphaMirror>("BltAlphaMirrorStretched"),
      {"AddColor", [](dusk::SurfaceImpl& d, const dusk::Surface&, std::int32_t,
                      std::int32_t) { d.AddColor(0x10203040, nullptr); }},
  };
}

void RunBlit(benchmark::State& state, const BlitCase& c, Variant v, std::int32_t w,
             std::int32_t h) {
  std::unique_ptr<dusk::SurfaceImpl> impl = MakeImpl(v);
  if (!impl) {
    state.SkipWithError("form not on this processor");
    return;
  }
  Pair p(std::move(impl), w, h, w / c.srcDiv, h / c.srcDiv);
  for (auto _ : state) {
    c.run(*p.dst, p.src, w, h);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(w) * h * 4);
}

void RunPixman(benchmark::State& state, pixman_op_t op, std::int32_t w, std::int32_t h) {
  Pair p(MakeImpl(kPlain), w, h, w, h);
  pixman_image_t* src = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, w, h, reinterpret_cast<std::uint32_t*>(p.src.GetImpl()->GetPixels()), w * 4);
  pixman_image_t* dst = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, w, h, reinterpret_cast<std::uint32_t*>(p.dst->GetPixels()), w * 4);
  for (auto _ : state) {
    pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetBytesProcessed(state.iterations() * std::int64_t(w) * h * 4);
}

// The rows of an unscaled copy of the source to (dx, 0), each copied with
// row(d, s, n).
template <class RowFn>
void RunCopy(benchmark::State& state, RowFn row, std::int32_t w, std::int32_t h, std::int32_t dx) {
  Pair p(MakeImpl(kPlain), w, h, w, h);
  Pixel32* const* dRows = p.dst->RowTable();
  Pixel32* const* sRows = p.src.GetImpl()->RowTable();
  for (auto _ : state) {
    for (std::int32_t y = 0; y < h; ++y) row(dRows[y] + dx, sRows[y], std::size_t(w - dx));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(w - dx) * h * 4);
}

void CopyMemcpy(Pixel32* d, const Pixel32* s, std::size_t n) {
  std::memcpy(d, s, n * sizeof(Pixel32));
}

void CopyVectorLoop(Pixel32* d, const Pixel32* s, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
  }
  for (; i < n; ++i) d[i] = s[i];
}

// Blt of the source to (dx, 0) in variant v, as a copy case.
void RunBltCopy(benchmark::State& state, Variant v, std::int32_t w, std::int32_t h,
                std::int32_t dx) {
  std::unique_ptr<dusk::SurfaceImpl> impl = MakeImpl(v);
  if (!impl) {
    state.SkipWithError("form not on this processor");
    return;
  }
  Pair p(std::move(impl), w, h, w, h);
  for (auto _ : state) {
    p.dst->Blt(p.src, dx, 0, nullptr, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(w - dx) * h * 4);
}

std::string SizeName(std::int32_t w, std::int32_t h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

// Every case is named "what/size"; the copies "copy:what/size/dx".
void RegisterAll() {
  static const std::vector<BlitCase> cases = Cases();
  for (const auto& [w, h] : kSizes) {
    const std::string size = SizeName(w, h);
    for (const BlitCase& c : cases) {
      for (Variant v : {kPlain, kSse2, kAvx2}) {
        benchmark::RegisterBenchmark(
            (std::string(c.name) + ":" + kVariantNames[v] + "/" + size).c_str(),
            [&c, v, w = w, h = h](benchmark::State& s) { RunBlit(s, c, v, w, h); });
      }
    }
    benchmark::RegisterBenchmark(
        ("pixman ADD/" + size).c_str(),
        [w = w, h = h](benchmark::State& s) { RunPixman(s, PIXMAN_OP_ADD, w, h); });
    benchmark::RegisterBenchmark(
        ("pixman OVER/" + size).c_str(),
        [w = w, h = h](benchmark::State& s) { RunPixman(s, PIXMAN_OP_OVER, w, h); });
    for (std::int32_t dx : {0, 1}) {
      const std::string at = size + "/" + std::to_string(dx);
      benchmark::RegisterBenchmark(
          ("copy:memcpy/" + at).c_str(),
          [w = w, h = h, dx](benchmark::State& s) { RunCopy(s, CopyMemcpy, w, h, dx); });
      benchmark::RegisterBenchmark(
          ("copy:vector loop/" + at).c_str(),
          [w = w, h = h, dx](benchmark::State& s) { RunCopy(s, CopyVectorLoop, w, h, dx); });
      benchmark::RegisterBenchmark(
          ("copy:MovePixels/" + at).c_str(),
          [w = w, h = h, dx](benchmark::State& s) { RunCopy(s, dusk::MovePixels, w, h, dx); });
      for (Variant v : {kPlain, kSse2, kAvx2}) {
        benchmark::RegisterBenchmark(
            (std::string("copy:Blt ") + kVariantNames[v] + "/" + at).c_str(),
            [v, w = w, h = h, dx](benchmark::State& s) { RunBltCopy(s, v, w, h, dx); });
      }
    }
  }
}

// Keeps the median processor time of every case (wall time would count the
// time a case spends preempted on a shared machine) and prints the ratios.
using dusk::bench::MedianTable;
using dusk::bench::Ratio;

double Time(const MedianTable& t, const std::string& size, const char* op, const char* variant) {
  return t.Find(size, std::string(op) + ":" + variant);
}

void PrintRatios(const MedianTable& t) {
  std::printf("\nratios of median processor times (higher is faster)\n");
  std::printf("%-24s %-10s %8s %8s %8s %8s\n", "operation", "size", "sse2/pl", "avx2/pl",
              "avx2/sse2", "GB/s avx2");
  for (const BlitCase& c : Cases()) {
    for (const auto& [w, h] : kSizes) {
      const std::string size = SizeName(w, h);
      const double plain = Time(t, size, c.name, "plain");
      const double sse2 = Time(t, size, c.name, "sse2");
      const double avx2 = Time(t, size, c.name, "avx2");
      std::printf("%-24s %-10s %8.2f %8.2f %8.2f %8.2f\n", c.name, size.c_str(), Ratio(plain, sse2),
                  Ratio(plain, avx2), Ratio(sse2, avx2),
                  avx2 == 0 ? 0.0 : double(w) * h * 4 / avx2);
    }
  }
  std::printf("\nagainst pixman (pixman time / dusk time)\n");
  std::printf("%-10s %12s %12s %14s %14s\n", "size", "BltAdd sse2", "BltAdd avx2", "BltAlpha sse2",
              "BltAlpha avx2");
  for (const auto& [w, h] : kSizes) {
    const std::string size = SizeName(w, h);
    const double add = t.Find(size, "pixman ADD");
    const double over = t.Find(size, "pixman OVER");
    std::printf("%-10s %12.2f %12.2f %14.2f %14.2f\n", size.c_str(),
                Ratio(add, Time(t, size, "BltAdd", "sse2")),
                Ratio(add, Time(t, size, "BltAdd", "avx2")),
                Ratio(over, Time(t, size, "BltAlpha", "sse2")),
                Ratio(over, Time(t, size, "BltAlpha", "avx2")));
  }
  std::printf("\ncopies against the faster reference copy\n");
  std::printf("%-16s %-12s %8s %8s %8s %10s\n", "size/dx", "reference", "plain", "sse2", "avx2",
              "MovePixels");
  for (const auto& [w, h] : kSizes) {
    for (int dx : {0, 1}) {
      const std::string at = SizeName(w, h) + "/" + std::to_string(dx);
      const double memcpyTime = t.Find(at, "copy:memcpy");
      const double loopTime = t.Find(at, "copy:vector loop");
      const double ref = std::min(memcpyTime, loopTime);
      std::printf("%-16s %-12s %8.2f %8.2f %8.2f %10.2f\n", at.c_str(),
                  memcpyTime <= loopTime ? "memcpy" : "vector loop",
                  Ratio(ref, t.Find(at, "copy:Blt plain")), Ratio(ref, t.Find(at, "copy:Blt sse2")),
                  Ratio(ref, t.Find(at, "copy:Blt avx2")),
                  Ratio(ref, t.Find(at, "copy:MovePixels")));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return dusk::bench::RunInterleaved(argc, argv, RegisterAll, PrintRatios);
}
