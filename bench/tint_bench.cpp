// The gray tint at 320 x 240 (cache-resident), 640 x 480 (the batch canvas)
// and 1920 x 1080, in each form of the row steps side by side: the gray
// levels of a picture (GrayRow), one tint into 24-bit rows (TintGrayRow),
// and the whole pass of one picture as the batch runs it, gray levels once
// and the three tints. Beside them TintRect in place and a memcpy of the
// picture's bytes as the memory reference. After the runs a table gives
// the ratios of the medians of processor time. A form the processor lacks
// is reported skipped.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/median_table.h"
#include "dusk/effects/gray_tint.h"

namespace {

using dusk::SimdTarget;

// Measures each step of the gray tint in several instruction-set forms and prints how they
// compare. RegisterAll names the cases "step:form/size"; the table splits a name at the slash, and
// PrintRatios looks the medians up by the same two parts, so the spelling must agree in both
// functions. Run prepares a Picture and times one step on it, while TintRect and memcpy are timed
// by loops of their own. main hands both functions to RunInterleaved, which registers, runs and
// then prints.
constexpr std::int32_t kSizes[][2] = {{320, 240}, {640, 480}, {1920, 1080}};
// The second part goes into the case names and is repeated as literals in PrintRatios; a name
// changed here alone would turn its ratios into 0.
const std::pair<SimdTarget, const char*> kForms[] = {
    {SimdTarget::kPortable, "portable"}, {SimdTarget::kSse2, "sse2"}, {SimdTarget::kAvx2, "avx2"}};

struct Picture {
  std::int32_t w, h;
  std::vector<dusk::Pixel32> pixels;
  std::vector<std::uint8_t> gray;
  std::vector<std::uint8_t> bgr;
  // Members are initialised in the order of their declaration, and gray and bgr take their sizes
  // from the vector before them, so that order must stay.
  Picture(std::int32_t width, std::int32_t height)
      : w(width), h(height), pixels(std::size_t(w) * h), gray(pixels.size()), bgr(3 * gray.size()) {
    std::uint32_t x = 1;
    // A fixed start value gives each form the same pixels, with varying bits in the unused top
    // byte as well.
    for (dusk::Pixel32& p : pixels) p = x = x * 1664525u + 1013904223u;
  }
  void Gray(SimdTarget form) {
    for (std::int32_t y = 0; y < h; ++y) {
      dusk::GrayRow(pixels.data() + std::size_t(y) * w, w, gray.data() + std::size_t(y) * w, form);
    }
  }
  // Reads the levels left by Gray, which must have run before; until then they are all 0. Output
  // rows follow each other without padding, so at width 640 row 2 starts at byte 3840.
  void Tint(dusk::GrayTint tint, SimdTarget form) {
    for (std::int32_t y = 0; y < h; ++y) {
      dusk::TintGrayRow(gray.data() + std::size_t(y) * w, w, tint,
                        bgr.data() + 3 * std::size_t(y) * w, form);
    }
  }
};

template <class Step>
void Run(benchmark::State& state, SimdTarget form, std::int32_t w, std::int32_t h, Step step) {
  // A skipped case leaves no median, so Find gives 0 for it and the table shows 0.00.
  if (!dusk::HasTintForm(form)) {
    state.SkipWithError("form not on this processor");
    return;
  }
  Picture p(w, h);
  // Fills the gray levels once outside the time, for the steps that only tint.
  p.Gray(form);
  for (auto _ : state) {
    step(p, form);
    benchmark::ClobberMemory();
  }
  // Counts four bytes per pixel whatever the step itself reads or writes, so the rates compare
  // directly with memcpy.
  state.SetBytesProcessed(state.iterations() * std::int64_t(w) * h * 4);
}

void RegisterAll() {
  for (const auto& wh : kSizes) {
    const std::int32_t w = wh[0], h = wh[1];
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    for (const auto& named : kForms) {
      const SimdTarget form = named.first;
      const char* const name = named.second;
      // For example ":avx2/640x480", to which the step is put in front.
      const std::string suffix = std::string(":") + name + "/" + size;
      // Captures by copy because the case runs after RegisterAll has returned, when the loop
      // variables are gone.
      benchmark::RegisterBenchmark(("gray" + suffix).c_str(), [=](benchmark::State& s) {
        Run(s, form, w, h, [](Picture& p, SimdTarget f) { p.Gray(f); });
      });
      benchmark::RegisterBenchmark(("tint" + suffix).c_str(), [=](benchmark::State& s) {
        Run(s, form, w, h, [](Picture& p, SimdTarget f) { p.Tint(dusk::kEveningTint, f); });
      });
      benchmark::RegisterBenchmark(("pass" + suffix).c_str(), [=](benchmark::State& s) {
        Run(s, form, w, h, [](Picture& p, SimdTarget f) {
          p.Gray(f);
          // All three tints write to the same bgr buffer, so the night tint is what remains.
          for (const dusk::GrayTint& t : {dusk::kDayTint, dusk::kEveningTint, dusk::kNightTint}) {
            p.Tint(t, f);
          }
        });
      });
    }
    // The tint works in place and the canvas is not refilled, so from the second iteration on it
    // tints its own result. The printed table leaves this case out; its time appears in the
    // console report.
    benchmark::RegisterBenchmark(("TintRect/" + size).c_str(), [=](benchmark::State& s) {
      dusk::Surface canvas;
      if (canvas.Create(w, h) != 0) s.SkipWithError("no memory");
      dusk::Pixel32* p = canvas.GetImpl()->GetPixels();
      // The largest picture has 2,073,600 pixels, fewer than 0x00FFFFFF, so the values stay
      // distinct and the top byte stays 0.
      for (std::int32_t i = 0; i < w * h; ++i) p[i] = 0x00FFFFFFu - i;
      for (auto _ : s) {
        benchmark::DoNotOptimize(dusk::TintRect(canvas, dusk::kEveningTint));
        benchmark::ClobberMemory();
      }
      s.SetBytesProcessed(s.iterations() * std::int64_t(w) * h * 4);
    });
    benchmark::RegisterBenchmark(("memcpy/" + size).c_str(), [=](benchmark::State& s) {
      const std::size_t bytes = std::size_t(w) * h * 4;
      std::vector<std::uint8_t> a(bytes, 0x5A), b(bytes);
      for (auto _ : s) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
      }
      s.SetBytesProcessed(s.iterations() * std::int64_t(bytes));
    });
  }
}

using dusk::bench::MedianTable;
using dusk::bench::Ratio;

void PrintRatios(const MedianTable& t) {
  std::printf(
      "\nratios of median processor times (higher is faster); the last column is\n"
      "memcpy of the picture's bytes over the step's AVX2 form\n");
  std::printf("%-6s %-10s %10s %10s %10s %12s\n", "step", "size", "sse2/port", "avx2/port",
              "avx2/sse2", "vs memcpy");
  for (const char* step : {"gray", "tint", "pass"}) {
    for (const auto& [w, h] : kSizes) {
      const std::string size = std::to_string(w) + "x" + std::to_string(h);
      // No case sets a time unit of its own, so the medians share one unit and it cancels out in
      // the ratios.
      const double portable = t.Find(size, std::string(step) + ":portable");
      const double sse2 = t.Find(size, std::string(step) + ":sse2");
      const double avx2 = t.Find(size, std::string(step) + ":avx2");
      // Medians of 400 for portable and 100 for avx2 print 4.00. In the last column a memcpy of 50
      // against the same avx2 prints 0.50: the step takes twice as long as the copy.
      std::printf("%-6s %-10s %10.2f %10.2f %10.2f %12.2f\n", step, size.c_str(),
                  Ratio(portable, sse2), Ratio(portable, avx2), Ratio(sse2, avx2),
                  Ratio(t.Find(size, "memcpy"), avx2));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return dusk::bench::RunInterleaved(argc, argv, RegisterAll, PrintRatios);
}
