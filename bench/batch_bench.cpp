// The batch tool's work per name on the example pictures: the whole of it
// (load, gray levels, three tinted files), the decode alone, the three files'
// bytes written with plain write calls, and ImageMagick doing the same job
// (gray average, per-channel multiply, three 24-bit bitmap files). The last
// needs Debian's imagemagick; without it that case reports an error.
//
// Then the engine on a corpus of at least 200 names (the examples and the
// shared test pictures, repeated) beside its floor: every picture decoded
// alone and three files of the output's size written with plain write calls.
// Pin the run (`taskset -c 0-7`) and compare the cases as ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dusk/batch/batch.h"

namespace {

const char* const kPictures[] = {"rgb24.bmp", "pal8.bmp", "rocket.jpg", "chelsea.png",
                                 "no_time_for_that_tiny.gif"};

// Runs every case in a scratch folder holding copies of the examples.
class ScratchFolder {
 public:
  ScratchFolder() {
    dir_ =
        std::filesystem::temp_directory_path() / ("dusk_batch_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    for (const char* name : kPictures) {
      std::filesystem::copy_file(std::filesystem::path(DUSK_SOURCE_DIR) / "examples" / name,
                                 dir_ / name, std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::current_path(dir_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(dir_); }

 private:
  std::filesystem::path dir_;
};

ScratchFolder& Scratch() {
  static ScratchFolder folder;
  return folder;
}

void BM_WholeNameWork(benchmark::State& state) {
  Scratch();
  const std::string name = kPictures[state.range(0)];
  state.SetLabel(name);
  const std::string names[] = {name};
  dusk::BatchOptions options;
  options.workers = 1;
  for (auto _ : state) benchmark::DoNotOptimize(dusk::RunBatchNames(names, options));
}

void BM_DecodeOnly(benchmark::State& state) {
  Scratch();
  const std::string name = kPictures[state.range(0)];
  state.SetLabel(name);
  for (auto _ : state) {
    dusk::Surface s;
    benchmark::DoNotOptimize(s.Load(name));
  }
}

void BM_WriteThreeFilesPlain(benchmark::State& state) {
  Scratch();
  std::vector<char> bytes(921654, 0x40);
  for (auto _ : state) {
    for (const char* out : {"plain_1.bmp", "plain_2.bmp", "plain_3.bmp"}) {
      std::FILE* f = std::fopen(out, "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
}

void BM_ImageMagick(benchmark::State& state) {
  Scratch();
  const std::string name = kPictures[state.range(0)];
  state.SetLabel(name);
  auto variant = [](const char* r, const char* g, const char* b, const char* out) {
    return std::string(" \\( +clone -channel R -evaluate multiply ") + r +
           " -channel G -evaluate multiply " + g + " -channel B -evaluate multiply " + b +
           " +channel -type TrueColor -write BMP3:" + out + " +delete \\)";
  };
  // Debian's binary, not a same-named program earlier on PATH.
  const std::string convert =
      std::filesystem::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
  const std::string command =
      convert + " '" + name + "[0]' -background black -gravity NorthWest -extent 640x480" +
      " -grayscale Average -colorspace sRGB -type TrueColor" +
      variant("0.86328", "0.99609", "0.79688", "im_day.bmp") +
      variant("0.99609", "0.79688", "0.33203", "im_evening.bmp") +
      variant("0.39844", "0.39844", "0.79688", "im_night.bmp") + " null: 2>/dev/null";
  if (std::system((convert + " -version 2>/dev/null | grep -q ImageMagick").c_str()) != 0) {
    state.SkipWithError("imagemagick is not installed");
    return;
  }
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("convert failed");
      break;
    }
  }
}

// The corpus names, copied into the scratch folder on first use.
const std::vector<std::string>& Corpus() {
  static const std::vector<std::string> names = [] {
    Scratch();
    std::vector<std::filesystem::path> sources;
    for (const char* name : kPictures)
      sources.push_back(std::filesystem::path(DUSK_SOURCE_DIR) / "examples" / name);
    const std::filesystem::path shared =
        std::filesystem::path(DUSK_SOURCE_DIR) / ".." / "shared" / "testdata";
    for (const char* folder : {"photos", "bmpsuite/g"}) {
      std::error_code error;
      for (const auto& e : std::filesystem::directory_iterator(shared / folder, error))
        sources.push_back(e.path());
    }
    std::vector<std::string> list;
    for (int round = 0; list.size() < 200; ++round) {
      for (const std::filesystem::path& from : sources) {
        std::string name = "c";
        name += std::to_string(list.size());
        name += from.extension().string();
        std::filesystem::copy_file(from, name, std::filesystem::copy_options::overwrite_existing);
        list.push_back(name);
      }
    }
    return list;
  }();
  return names;
}

void BM_CorpusFloor(benchmark::State& state) {
  const std::vector<std::string>& names = Corpus();
  std::vector<char> bytes(921654, 0x40);
  for (auto _ : state) {
    for (const std::string& name : names) {
      {
        dusk::Surface s;
        benchmark::DoNotOptimize(s.Load(name));
      }
      for (const char* out : {"floor_1.bmp", "floor_2.bmp", "floor_3.bmp"}) {
        std::FILE* f = std::fopen(out, "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
      }
    }
  }
  state.counters["names"] = static_cast<double>(names.size());
}

void BM_CorpusEngine(benchmark::State& state) {
  const std::vector<std::string>& names = Corpus();
  dusk::BatchOptions options;
  options.workers = static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(dusk::RunBatchNames(names, options));
  state.counters["names"] = static_cast<double>(names.size());
}

constexpr int kCount = static_cast<int>(std::size(kPictures));
BENCHMARK(BM_WholeNameWork)->DenseRange(0, kCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOnly)->DenseRange(0, kCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteThreeFilesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageMagick)->DenseRange(0, kCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
// 0 workers: every processor of the affinity.
BENCHMARK(BM_CorpusEngine)->Arg(1)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
