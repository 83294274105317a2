// The engine on many workers writes what it writes on one: every file, byte
// for byte, on a list that holds every case the ordering rule is for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <system_error>

#include "dusk/batch/batch.h"
#include "dusk/file/file.h"
#include "tests/support/test_pictures.h"

namespace dusk {
namespace {

using test_support::Archive;
using test_support::Bmp24;
using test_support::ExpectedVariants;
using test_support::FromBmp24;
using test_support::Kbi;
using test_support::Pattern;
using test_support::Picture;
using test_support::Ppm;
using test_support::WithoutAlpha;

// One scratch folder, current for the whole test process from before the
// first path is resolved (the current folder is cached then, and plug-ins
// are found below it), with the test plug-in under spi/.
class ScratchFolder {
 public:
  ScratchFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("dusk_engine_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(path_ / "spi");
    std::filesystem::copy_file(DUSK_PPM_PLUGIN, path_ / "spi" / "ifppm.spi");
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::filesystem::path path_;
};
const ScratchFolder scratch;

const platform::CodePage kPage = platform::CodePage::kCp932;

std::string Suffix(int variant) { return std::string(SuffixFor(kVariants[variant], kPage)); }

void WriteFile(const std::string& name, const std::string& bytes) {
  const std::filesystem::path path = platform::SystemName(name);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Read with the library, so that names are the engine's bytes on every system.
std::string ReadFile(const std::string& name) {
  FileImage file;
  if (file.Read(name) != 0) return "(missing)";
  return std::string(reinterpret_cast<const char*>(file.GetContent()), file.GetContentSize());
}

struct Pictures {
  Picture a = WithoutAlpha(Pattern(9, 7, 1));
  Picture rawKbi = Pattern(33, 5, 2);  // alpha set: it plays no part
  Picture lzssKbi = Pattern(17, 3, 3);
  Picture member = Pattern(5, 6, 4);
  Picture plugin = WithoutAlpha(Pattern(3, 2, 5));
  Picture c = WithoutAlpha(Pattern(4, 4, 6));
};

// The inputs of one group in folder, and its names in list order.
std::vector<std::string> Group(const std::string& folder, const std::string& g, const Pictures& p) {
  const std::string at = folder + "\\" + g;
  WriteFile(at + "a.bmp", Bmp24(p.a));
  WriteFile(at + "a.kbi", Kbi(p.rawKbi, false));
  WriteFile(at + "b.kbi", Kbi(p.lzssKbi, true));
  WriteFile(folder + "\\sub" + g + ".dat", Archive(g + "inner.kbi", Kbi(p.member, false)));
  std::filesystem::create_directories(platform::SystemName(folder + "\\sub" + g));
  WriteFile(at + "sky.ppm", Ppm(p.plugin));
  WriteFile(folder + "\\x\\" + g + "c.bmp", Bmp24(p.c));
  const std::string day = Suffix(0);
  return {
      at + "a.bmp",
      at + "a" + day,  // the day file just written, as an input
      at + "a.kbi",    // the same stem: its files replace a.bmp's, after the read above
      at + "b.kbi",
      folder + "\\sub" + g + "\\" + g + "inner.kbi",  // a member of subG.dat
      at + "sky.ppm",
      at + "missing.bmp",
      at + "a.bmp",  // a repeat
      at + "a" + day,
      folder + "\\x\\" + g + "c.bmp",
      folder + "\\x\\" + g + "c.png",  // missing, the same stem: black files remain
  };
}

struct RunResult {
  std::vector<std::string> names;
  std::vector<int> reports;  // per index
  std::vector<BatchItem> items;
};

RunResult RunIn(const std::string& folder, std::uint32_t workers, std::uint64_t budget = 0) {
  Pictures p;
  RunResult run;
  for (const char* g : {"g0", "g1"}) {
    for (std::string& name : Group(folder, g, p)) run.names.push_back(std::move(name));
  }
  run.reports.assign(run.names.size(), 0);
  run.items.resize(run.names.size());
  BatchOptions options;
  options.workers = workers;
  options.memoryBudget = budget;
  options.page = kPage;
  std::mutex guard;
  options.onItemDone = [&](const BatchItem& item) {
    // Never two reports at once: a second one would find the guard taken.
    std::unique_lock lock(guard, std::try_to_lock);
    EXPECT_TRUE(lock.owns_lock());
    EXPECT_EQ(item.name, run.names[item.index]);
    ++run.reports[item.index];
    run.items[item.index] = item;
    run.items[item.index].name = {};
  };
  EXPECT_EQ(RunBatchNames(run.names, options), 0u);
  return run;
}

// Every output of the run, read back: stems of the names times the suffixes.
std::map<std::string, std::string> Outputs(const std::string& folder, const RunResult& run) {
  std::map<std::string, std::string> files;
  for (const std::string& name : run.names) {
    for (int v = 0; v < 3; ++v) {
      const std::string output = std::string(StemOf(name)) + Suffix(v);
      files[output.substr(folder.size())] = ReadFile(output);
    }
  }
  return files;
}

TEST(EngineTest, ManyWorkersWriteWhatOneWorkerWrites) {
  const RunResult one = RunIn("w1", 1);
  const std::map<std::string, std::string> expected = Outputs("w1", one);

  // The one-worker run itself follows the rules, the ordering cases included.
  Pictures p;
  const std::string day = Suffix(0);
  auto check = [&](const std::string& stem, const Picture& source) {
    const std::vector<std::string> want = ExpectedVariants(source);
    for (int v = 0; v < 3; ++v) {
      EXPECT_TRUE(expected.at(stem + Suffix(v)) == want[v]) << stem << " variant " << v;
    }
  };
  for (const std::string g : {"g0", "g1"}) {
    check("\\" + g + "a", p.a);  // the repeat of a.bmp came last
    check("\\" + g + "a" + std::string(StemOf(day)), FromBmp24(ExpectedVariants(p.a)[0]));
    check("\\" + g + "b", p.lzssKbi);
    check("\\sub" + g + "\\" + g + "inner", p.member);
    check("\\" + g + "sky", p.plugin);
    check("\\" + g + "missing", Picture{1, 1, {0}});
    check("\\x\\" + g + "c", Picture{1, 1, {0}});
  }
  for (std::size_t i = 0; i < one.names.size(); ++i) {
    EXPECT_EQ(one.reports[i], 1) << one.names[i];
    const bool missing = one.names[i].find("missing") != std::string::npos ||
                         one.names[i].find("c.png") != std::string::npos;
    EXPECT_EQ(one.items[i].loadResult != 0, missing) << one.names[i];
    EXPECT_EQ(one.items[i].saveResult, 0) << one.names[i];
    EXPECT_FALSE(one.items[i].noMemory);
  }

  struct Case {
    const char* folder;
    std::uint32_t workers;
    std::uint64_t budget;
  } cases[] = {
      {"w3", 3, 0},
      {"w16", 16, 0},
      {"w8small", 8, 1},  // every picture over the budget: each runs alone
  };
  for (const Case& c : cases) {
    const RunResult many = RunIn(c.folder, c.workers, c.budget);
    EXPECT_EQ(many.reports, one.reports) << c.folder;
    for (std::size_t i = 0; i < many.names.size(); ++i) {
      EXPECT_EQ(many.items[i].loadResult, one.items[i].loadResult) << many.names[i];
    }
    const std::map<std::string, std::string> got = Outputs(c.folder, many);
    ASSERT_EQ(got.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
      EXPECT_TRUE(got.at(name) == bytes) << c.folder << name << " differs";
    }
    // Nothing beyond the outputs: the inputs and the three files of every stem.
    std::size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(c.folder)) {
      files += e.is_regular_file();
    }
    EXPECT_EQ(files, got.size() + 12) << c.folder;  // six inputs in each group
  }
}

TEST(EngineTest, ATooLongNameFailsAloneAndWritesNothing) {
  const std::string tooLong = "long." + std::string(kMaxNameLength, 'x');
  WriteFile("t\\ok.bmp", Bmp24(Pattern(2, 2)));
  const std::vector<std::string> names = {tooLong, "t\\ok.bmp"};
  std::vector<BatchItem> items(names.size());
  BatchOptions options;
  options.workers = 2;
  options.page = kPage;
  options.onItemDone = [&](const BatchItem& item) { items[item.index] = item; };
  EXPECT_EQ(RunBatchNames(names, options), 0u);
  EXPECT_TRUE(items[0].nameTooLong);
  EXPECT_NE(items[0].saveResult, 0);
  EXPECT_EQ(ReadFile("long" + Suffix(0)), "(missing)");
  EXPECT_FALSE(items[1].nameTooLong);
  EXPECT_EQ(items[1].saveResult, 0);
  EXPECT_TRUE(ReadFile("t\\ok" + Suffix(0)) == ExpectedVariants(Pattern(2, 2))[0]);
}

TEST(EngineTest, OutputPrefixGoesBeforeEveryStem) {
  WriteFile("pre\\in.bmp", Bmp24(Pattern(3, 3)));
  std::filesystem::create_directories("pre/out");
  const std::vector<std::string> names = {"pre\\in.bmp"};
  BatchOptions options;
  options.outputPrefix = "pre\\out\\";
  options.page = kPage;
  EXPECT_EQ(RunBatchNames(names, options), 0u);
  EXPECT_TRUE(ReadFile("pre\\out\\pre\\in" + Suffix(2)) == "(missing)");
  std::filesystem::create_directories("pre/out/pre");
  EXPECT_EQ(RunBatchNames(names, options), 0u);
  EXPECT_TRUE(ReadFile("pre\\out\\pre\\in" + Suffix(2)) == ExpectedVariants(Pattern(3, 3))[2]);
}

TEST(EngineTest, WorkersComeFromTheAffinityAndTheBudgetFromTheMachine) {
  EXPECT_GE(AvailableProcessors(), 1u);
  EXPECT_GT(DefaultMemoryBudget(), 0u);
  EXPECT_LE(DefaultMemoryBudget(), std::uint64_t{1} << 30);
}

}  // namespace
}  // namespace dusk
