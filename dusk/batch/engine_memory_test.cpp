// The engine under lack of memory: the outputs do not depend on the number
// of workers, and every name taken ends reported or counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "dusk/batch/batch.h"
#include "tests/support/no_memory_for_tests.h"
#include "tests/support/picture_test_encoders.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kWidth = 700;
constexpr std::uint32_t kHeight = 500;
constexpr int kPictures = 12;
// Room for one name at a time, not two: one takes about 5.6 MB of the
// library's blocks here, more where they are measured exactly (the picture's
// surface, the canvas and its tinted copy of 1.4 MB each, the bitmap's bytes
// and the file).
constexpr std::size_t kOnePicture = std::size_t{8} << 20;

Bytes Picture(int seed) {
  Bytes rgba(std::size_t{kWidth} * kHeight * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : (i / 4 % kWidth) * seed / 7 + i % 4);
  }
  return platform::testing::EncodePng(rgba, kWidth, kHeight);
}

std::map<std::string, Bytes> FilesIn(const fs::path& folder) {
  std::map<std::string, Bytes> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    files[e.path().filename().string()] = testing::ReadWholeFile(e.path());
  }
  return files;
}

class EngineMemoryTest : public ::testing::Test {
 protected:
  // Names are relative to the scratch folder, as the stem is the name's
  // part before its first dot.
  void SetUp() override {
    fs::current_path(folder_.path());
    fs::create_directories("in");
    for (int i = 0; i < kPictures; ++i) {
      names_.push_back("in/p" + std::to_string(i) + ".png");
      testing::WriteWholeFile(names_.back(), Picture(i + 1));
    }
  }
  void TearDown() override { fs::current_path(before_); }

  // The run of every name into the folder out/in with workers workers; the
  // items reported, by name.
  std::map<std::string, BatchItem> Run(const std::string& out, std::uint32_t workers,
                                       std::size_t* unreported = nullptr) {
    fs::create_directories(out + "/in");
    BatchOptions options;
    options.workers = workers;
    options.writeFailures = false;
    options.memoryBudget = std::uint64_t{1} << 40;  // the engine's own budget never binds
    options.recipe.fit = true;                      // each picture held whole
    options.outputPrefix = out + "/";
    std::map<std::string, BatchItem> items;
    options.onItemDone = [&](const BatchItem& item) {
      BatchItem kept = item;
      kept.name = {};
      items[std::string(item.name)] = kept;
    };
    const std::size_t lost = RunBatchNames(names_, options);
    if (unreported != nullptr) *unreported = lost;
    return items;
  }

  const fs::path before_ = fs::current_path();
  testing::ScratchFolder folder_{"engine-memory"};
  std::vector<std::string> names_;
};

// With room for one picture, six workers write what one worker writes with
// all the memory it wants: the names that failed beside others are done
// again alone.
TEST_F(EngineMemoryTest, WorkersWriteWhatOneWorkerWrites) {
  Run("reference", 1);
  const std::map<std::string, Bytes> reference = FilesIn(folder_.path() / "reference" / "in");
  ASSERT_EQ(reference.size(), std::size_t{3} * kPictures);
  std::map<std::string, BatchItem> items;
  {
    platform::testing::MemoryBudget budget(kOnePicture);
    items = Run("six", 6);
  }
  EXPECT_EQ(FilesIn(folder_.path() / "six" / "in"), reference);
  ASSERT_EQ(items.size(), std::size_t{kPictures});
  for (const auto& [name, item] : items) {
    EXPECT_EQ(item.loadResult, 0) << name;
    EXPECT_FALSE(item.noMemory) << name;
    EXPECT_EQ(item.saveResult, 0) << name;
  }
}

// What fails alone is reported once per name, and nothing is written.
TEST_F(EngineMemoryTest, WhatFailsAloneIsReportedOnce) {
  std::map<std::string, BatchItem> items;
  std::size_t unreported = 1;
  {
    platform::testing::MemoryBudget budget(kOnePicture / 8);
    items = Run("none", 6, &unreported);
  }
  EXPECT_EQ(unreported, 0u);
  EXPECT_TRUE(FilesIn(folder_.path() / "none" / "in").empty());
  ASSERT_EQ(items.size(), std::size_t{kPictures});
  for (const auto& [name, item] : items) {
    EXPECT_TRUE(item.loadResult != 0 || item.noMemory) << name;
  }
}

// A report that cannot be kept, or a source that cannot give its next name,
// is counted: no name ends silently.
TEST_F(EngineMemoryTest, NamesThatCannotBeReportedAreCounted) {
  BatchOptions options;
  options.workers = 4;
  std::size_t reported = 0;
  options.onItemDone = [&](const BatchItem& item) {
    if (item.index % 5 == 2) throw std::bad_alloc();
    ++reported;
  };
  EXPECT_EQ(RunBatchNames(names_, options), 2u);  // the names at 2 and 7
  EXPECT_EQ(reported, names_.size() - 2);

  std::size_t given = 0;
  const NameSource failing = [&](std::string& name) {
    if (given == 5) throw std::bad_alloc();
    name = names_[given++];
    return true;
  };
  reported = 0;
  options.onItemDone = [&](const BatchItem&) { ++reported; };
  EXPECT_EQ(RunBatchSource(failing, options), 1u);
  EXPECT_EQ(reported, 5u);
}

}  // namespace
}  // namespace dusk
