// Several threads using the library at once, each on its own surfaces and
// files: the first file access of the process, reads from disk and from an
// archive, the rate operations with rates of their own, and writes beside
// each other in one folder. Run under ThreadSanitizer, which reports any
// unsynchronised access to state the threads share; the checks of the results
// catch shared tables that hand one thread another's entries in any build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/surface/surface.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadWholeFile;
using testing::ToBytes;
using testing::WriteWholeFile;

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

constexpr int kThreads = 8;
constexpr int kRounds = 12;
constexpr std::int32_t kSide = 32;

// A 2 x 1 24-bit bottom-up bitmap: blue-green-red 10 20 30, then 40 50 60,
// and two bytes of row padding.
Bytes TwoPixelBitmap() {
  Bytes b = {'B', 'M', 64, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
             40,  0,   0,  0, 2, 0, 0, 0, 1, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0,
             8,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0};
  const Bytes row = {10, 20, 30, 40, 50, 60, 0, 0};
  b.insert(b.end(), row.begin(), row.end());
  return b;
}

// The folder every thread works in, entered before anything of the library
// has resolved a name, so that the threads' first accesses are the
// process's first.
class SharedFolderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    scratch_ = std::make_unique<testing::ScratchFolder>("threads");
    const fs::path& root = scratch_->path();
    WriteWholeFile(root / "in.bmp", TwoPixelBitmap());
    WriteWholeFile(root / "sub" / "plain.bin", ToBytes("on disk"));
    ArchiveBuilder builder(ArchiveForm::kPlain);
    const Bytes member = ToBytes("in the archive");
    std::vector<std::uint8_t> archive;
    ASSERT_TRUE(
        builder.Add("Member.BIN", member.data(), static_cast<std::uint32_t>(member.size())));
    ASSERT_TRUE(builder.Build(archive));
    WriteWholeFile(root / "pack.dat", archive);
    before_ = fs::current_path();
    fs::current_path(root);
  }
  void TearDown() override {
    fs::current_path(before_);
    scratch_.reset();
  }

 private:
  std::unique_ptr<testing::ScratchFolder> scratch_;
  fs::path before_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SharedFolderEnvironment);

// The alpha every rate operation must give: bits 8-15 of alpha x rate.
std::uint32_t ScaledAlpha(std::uint32_t alpha, std::int32_t rate) {
  return ((alpha * static_cast<std::uint32_t>(rate)) >> 8) & 0xFF;
}

std::uint32_t Brightened(std::uint32_t channel, std::int32_t rate) {
  return static_cast<std::uint32_t>(
      std::clamp<std::int64_t>((channel * std::int64_t{rate}) >> 8, 0, 255));
}

Pixel32 SourcePixel(std::int32_t x, std::int32_t y) {
  auto i = static_cast<std::uint32_t>(y * kSide + x);
  return (i & 0xFF) << 24 | (i * 7 & 0xFF) << 16 | (i * 13 & 0xFF) << 8 | (i * 29 & 0xFF);
}

// Rates differ between threads and rounds, so that a table shared between
// threads would be rebuilt under another thread's lookups.
std::int32_t RateFor(int thread, int round, int which) {
  return 1 + (thread * 61 + round * 17 + which * 101) % 511;
}

// What one thread leaves: its first wrong result (empty when none) and the
// pictures it put in shared.bmp.
struct Outcome {
  std::string failure;
  std::vector<Bytes> shared;
};

// Runs one thread's share.
std::string Work(int thread, std::latch& start, std::vector<Bytes>& shared) {
  start.arrive_and_wait();
  Surface source, scaled, fromSource, bright, loaded;
  FileImage image;
  const std::string out = "out" + std::to_string(thread) + ".bmp";
  for (int round = 0; round < kRounds; ++round) {
    if (loaded.Load("in.bmp") != 0) return "in.bmp did not load";
    if ((loaded.GetImpl()->GetPixel(0, 0) & 0xFFFFFF) != 0x1E140A ||
        (loaded.GetImpl()->GetPixel(1, 0) & 0xFFFFFF) != 0x3C3228) {
      return "in.bmp has other pixels";
    }
    if (image.Read("sub\\plain.bin") != 0 ||
        Bytes(image.GetContent(), image.GetContent() + image.GetContentSize()) !=
            ToBytes("on disk")) {
      return "sub\\plain.bin read wrong";
    }
    if (image.Read("pack\\member.bin") != 0 ||
        Bytes(image.GetContent(), image.GetContent() + image.GetContentSize()) !=
            ToBytes("in the archive")) {
      return "pack\\member.bin read wrong";
    }

    const std::int32_t scaleRate = RateFor(thread, round, 0);
    const std::int32_t sourceRate = RateFor(thread, round, 1);
    const std::int32_t brightRate = RateFor(thread, round, 2);
    for (Surface* s : {&source, &scaled, &fromSource, &bright}) {
      if (s->Create(kSide, kSide) != 0) return "no surface";
      Pixel32* const* rows = s->GetImpl()->RowTable();
      for (std::int32_t y = 0; y < kSide; ++y) {
        for (std::int32_t x = 0; x < kSide; ++x) rows[y][x] = SourcePixel(x, y);
      }
    }
    scaled.ScaleAlpha(scaleRate);
    if (fromSource.AlphaFromSurface(source, sourceRate) != 0) return "AlphaFromSurface refused";
    bright.Brightness(brightRate);
    for (std::int32_t y = 0; y < kSide; ++y) {
      for (std::int32_t x = 0; x < kSide; ++x) {
        const Pixel32 p = SourcePixel(x, y);
        const Pixel32 color = p & 0xFFFFFF;
        if (scaled.GetImpl()->GetPixel(x, y) != (ScaledAlpha(p >> 24, scaleRate) << 24 | color)) {
          return "ScaleAlpha(" + std::to_string(scaleRate) + ") wrong";
        }
        if (fromSource.GetImpl()->GetPixel(x, y) !=
            (ScaledAlpha(p >> 24, sourceRate) << 24 | color)) {
          return "AlphaFromSurface(" + std::to_string(sourceRate) + ") wrong";
        }
        const Pixel32 b = Brightened(p >> 16 & 0xFF, brightRate) << 16 |
                          Brightened(p >> 8 & 0xFF, brightRate) << 8 |
                          Brightened(p & 0xFF, brightRate);
        if (bright.GetImpl()->GetPixel(x, y) != b) {
          return "Brightness(" + std::to_string(brightRate) + ") wrong";
        }
      }
    }
    if (bright.Save(out) != 0) return out + " not saved";
    // Writers of one file at once: on Windows a file open elsewhere cannot
    // be replaced, so a writer there may be refused, but never damages it.
    const std::int32_t saved = bright.Save("shared.bmp");
    if (saved == 0) {
      if (image.Read(out) != 0) return out + " not read";
      shared.emplace_back(image.GetContent(), image.GetContent() + image.GetContentSize());
    } else if (!kWindows) {
      return "shared.bmp not saved";
    }
  }
  return std::string();
}

TEST(LibraryThreadsTest, ThreadsOnTheirOwnObjectsDoNotDisturbEachOther) {
  std::latch start(kThreads);
  std::vector<Outcome> outcomes(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back(
        [&outcomes, &start, t] { outcomes[t].failure = Work(t, start, outcomes[t].shared); });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<Bytes> sharedVersions;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(outcomes[t].failure, "") << "thread " << t;
    sharedVersions.insert(sharedVersions.end(), outcomes[t].shared.begin(),
                          outcomes[t].shared.end());
  }

  // Every thread's last picture is whole (54 bytes of headers and 32 rows of
  // 96 bytes), the file all of them wrote is one of the pictures put in it,
  // whole, and no temporary file is left.
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(ReadWholeFile("out" + std::to_string(t) + ".bmp").size(), 54u + 32u * 96u);
  }
  const Bytes shared = ReadWholeFile("shared.bmp");
  EXPECT_EQ(shared.size(), 54u + 32u * 96u);
  EXPECT_NE(std::find(sharedVersions.begin(), sharedVersions.end(), shared), sharedVersions.end());
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(fs::current_path()))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 3u + kThreads);  // in.bmp, pack.dat, shared.bmp and the outputs
  EXPECT_EQ(GetCurrentFolder(), fs::current_path().string() + "\\");
}

}  // namespace
}  // namespace dusk
