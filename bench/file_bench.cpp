// LZSS decoding of a 640 x 480 picture against copying the same bytes,
// reading members of a 1,000-entry archive, and writing an output file of the
// batch tool's size through the library (temporary file, flush, rename)
// against plain stdio writes of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dusk/file/file.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Times three jobs of the file library on data made here: LZSS coding of a synthetic picture,
// reading one member out of an archive, and writing a whole file. The codec cases share one
// picture and its packed form, built on first use and only read afterwards. Each archive or
// writing case gets a randomly named folder of its own, and the object holding it must outlive the
// timed loop because its destructor deletes the files. Preparation stays ahead of the loops, so
// the times cover just the measured calls and their checks.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A picture with what photographs and drawings have: smooth gradients, flat
// areas, hard edges and some noise.
Bytes Picture() {
  Bytes pixels(kWidth * kHeight * 4);
  std::uint32_t noise = 1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Steps on every pixel, even in flat panels that ignore it, and starts from 1 on each call,
      // so the picture has the same bytes in every run.
      noise = noise * 1103515245u + 12345u;
      // Tiles of 80 x 60 pixels, eight each way, are flat where column plus row is a multiple of
      // three: tile (1, 2) is, tile (1, 1) is not.
      const bool panel = (x / 80 + y / 60) % 3 == 0;
      std::uint8_t* p = &pixels[(y * kWidth + x) * 4];
      // The cast keeps the low eight bits: at x = 639 the ramp gives 254, and noise of 3 makes
      // 257, stored as 1.
      p[0] = panel ? 40 : static_cast<std::uint8_t>(x * 255 / kWidth + ((noise >> 16) & 3));
      p[1] = panel ? 90 : static_cast<std::uint8_t>(y * 255 / kHeight);
      p[2] = panel ? 200 : static_cast<std::uint8_t>((x + y) / 5);
      p[3] = 0xFF;
    }
  }
  return pixels;
}

// The member initialiser fills the picture before the constructor body runs, so the encoder there
// already has its input.
struct Stream {
  Bytes picture = Picture();
  Bytes packed;
  Stream() {
    // LzssEncode is not told the buffer's size, so room for the worst case must exist before the
    // call. Cutting the vector to the reported size afterwards makes packed.size() the length the
    // decoder needs.
    packed.resize(dusk::LzssMaxEncodedSize(picture.size()));
    std::size_t size = 0;
    benchmark::DoNotOptimize(dusk::LzssEncode(picture.data(), picture.size(), packed.data(), size));
    packed.resize(size);
  }
};

const Stream& TheStream() {
  // Built by whichever codec case asks first, ahead of its timed loop; the others get the same
  // object.
  static const Stream stream;
  return stream;
}

void BM_LzssDecodePicture(benchmark::State& state) {
  const Stream& s = TheStream();
  Bytes out(s.picture.size());
  dusk::LzssDecoder decoder;
  for (auto _ : state) {
    benchmark::DoNotOptimize(decoder.Decode(s.packed.data(), s.packed.size(), out.data(),
                                            static_cast<std::uint32_t>(out.size())));
    // Lets the buffer's address escape, so that with the clobber below the compiler must carry out
    // the stores of every iteration.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Compared once after the loop, outside the time: a decoder that is fast but wrong reports an
  // error instead of a rate.
  if (out != s.picture) state.SkipWithError("decoded picture differs");
  // Counts decoded bytes rather than packed ones, which puts the rate on the same scale as the
  // memcpy case.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(out.size()));
  state.counters["stream_bytes"] = static_cast<double>(s.packed.size());
}
BENCHMARK(BM_LzssDecodePicture)->Unit(benchmark::kMicrosecond);

void BM_MemcpyPicture(benchmark::State& state) {
  const Stream& s = TheStream();
  Bytes out(s.picture.size());
  for (auto _ : state) {
    std::memcpy(out.data(), s.picture.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_MemcpyPicture)->Unit(benchmark::kMicrosecond);

void BM_LzssEncodePicture(benchmark::State& state) {
  const Stream& s = TheStream();
  Bytes out(dusk::LzssMaxEncodedSize(s.picture.size()));
  for (auto _ : state) {
    std::size_t size = 0;
    benchmark::DoNotOptimize(
        dusk::LzssEncode(s.picture.data(), s.picture.size(), out.data(), size));
    benchmark::DoNotOptimize(size);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(s.picture.size()));
}
BENCHMARK(BM_LzssEncodePicture)->Unit(benchmark::kMillisecond);

std::string MemberName(int i) {
  std::string name = "m";
  name += std::to_string(1000 + i);
  name += ".bmp";
  return name;
}

// A folder "pack" shipped as pack.dat with 1,000 members of 4 KiB.
class Archive {
 public:
  explicit Archive(dusk::ArchiveForm form) {
    dir_ = fs::temp_directory_path() / ("dusk-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(dir_);
    dusk::ArchiveBuilder builder(form);
    Bytes member(4096);
    for (int i = 0; i < 1000; ++i) {
      // Each member is 256 runs of 16 equal bytes, the first run holding i modulo 256: member 300
      // starts with sixteen bytes of 44.
      for (std::size_t k = 0; k < member.size(); ++k)
        member[k] = static_cast<std::uint8_t>(k / 16 + i);
      benchmark::DoNotOptimize(builder.Add(MemberName(i), member.data(), 4096));
    }
    Bytes bytes;
    benchmark::DoNotOptimize(builder.Build(bytes));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a case reads it.
    std::ofstream(dir_ / "pack.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  ~Archive() { fs::remove_all(dir_); }
  // Names a file below a folder "pack" that is not created on disk; only pack.dat is, so a read
  // has to find the member in the archive.
  std::string Member(int i) const { return (dir_ / "pack" / MemberName(i)).string(); }

 private:
  fs::path dir_;
};

// The archive is declared first and therefore destroyed last, after the image that read from it.
void ReadMember(benchmark::State& state, dusk::ArchiveForm form) {
  const Archive archive(form);
  const std::string name = archive.Member(static_cast<int>(state.range(0)));
  dusk::FileImage image;
  for (auto _ : state) {
    if (image.Read(name) != 0) state.SkipWithError("member not found");
    benchmark::DoNotOptimize(image.GetContent());
  }
}

void BM_ReadArchiveMember(benchmark::State& state) { ReadMember(state, dusk::ArchiveForm::kPlain); }
// First, middle and last member, to show whether the position in the archive affects the time.
BENCHMARK(BM_ReadArchiveMember)->Arg(0)->Arg(499)->Arg(999)->Unit(benchmark::kMicrosecond);

void BM_ReadCompressedArchiveMember(benchmark::State& state) {
  ReadMember(state, dusk::ArchiveForm::kExtended);
}
BENCHMARK(BM_ReadCompressedArchiveMember)->Arg(0)->Arg(999)->Unit(benchmark::kMicrosecond);

// A scratch folder for the writing cases, removed with the object.
class WriteFolder {
 public:
  WriteFolder() {
    dir_ = fs::temp_directory_path() / ("dusk-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(dir_);
  }
  ~WriteFolder() { fs::remove_all(dir_); }
  std::string File(const char* leaf) const { return (dir_ / leaf).string(); }

 private:
  fs::path dir_;
};

// The bytes of a 640 x 480 24-bit bitmap file.
constexpr std::size_t kOutputSize = 54 + kWidth * kHeight * 3;

void BM_WritePlainStdio(benchmark::State& state) {
  const WriteFolder folder;
  const Bytes bytes(kOutputSize, 0x5A);
  const std::string name = folder.File("out.bmp");
  for (auto _ : state) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    // The result of fclose counts too, since stdio may still hold buffered bytes whose write fails
    // only there.
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0) {
      state.SkipWithError("plain write failed");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
// Wall-clock time, because waiting for the disk uses no processor time and would otherwise go
// unseen.
BENCHMARK(BM_WritePlainStdio)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FileImageWrite(benchmark::State& state) {
  const WriteFolder folder;
  const Bytes bytes(kOutputSize, 0x5A);
  const std::string name = folder.File("out.bmp");
  for (auto _ : state) {
    if (dusk::FileImage::Write(name, bytes.data(), static_cast<std::uint32_t>(bytes.size())) != 0) {
      state.SkipWithError("FileImage::Write failed");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FileImageWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
