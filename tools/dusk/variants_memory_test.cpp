// The memory dusk variants needs for a long list: it reads the names again
// for each pass instead of holding them, and says each failure as soon as
// the names before it are done, so its peak grows by a hash of 8 bytes a
// name, well below the bytes of the names themselves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/no_memory_for_tests.h"
#include "tests/support/test_folder.h"
#include "tools/dusk/cli.h"

namespace dusk::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNames = 200000;

// A name as long as a photograph's path in a folder of a few levels.
std::string NameOf(std::size_t i) {
  char name[64];
  std::snprintf(name, sizeof name, "photos/2026/summer-holiday/missing-%06zu.jpg", i);
  return name;
}

// Runs the command in a child, in folder, its standard error into a file;
// the child's peak of bytes held during the run, or -1 when it failed.
long PeakOfRun(const fs::path& folder, std::vector<std::string> args, int& status) {
  const fs::path peakFile = folder / "peak";
  const pid_t child = ::fork();
  if (child == 0) {
    const int err = ::open((folder / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || ::dup2(err, 2) < 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    std::size_t peak = 0;
    int code = 0;
    {
      platform::testing::MemoryBudget measure(std::size_t{1} << 40);
      code = Run(Program::kDusk, argv);
      peak = platform::testing::MemoryBudget::PeakAbove();
    }
    std::ofstream(peakFile) << peak;
    ::_exit(code);
  }
  int wait = 0;
  if (::waitpid(child, &wait, 0) != child || !WIFEXITED(wait)) return -1;
  status = WEXITSTATUS(wait);
  std::ifstream in(peakFile);
  long peak = -1;
  in >> peak;
  return peak;
}

TEST(VariantsMemoryTest, ALongListOfMissingNamesIsNotHeld) {
  testing::ScratchFolder folder("variants-memory");
  std::size_t listBytes = 0;
  {
    std::ofstream list(folder.path() / "back.lst", std::ios::binary);
    for (std::size_t i = 0; i < kNames; ++i) {
      const std::string name = NameOf(i) + "\n";
      listBytes += name.size();
      list << name;
    }
  }
  int status = -1;
  const long peak = PeakOfRun(folder.path(), {"dusk", "variants", "-q", "-j", "4"}, status);
  EXPECT_EQ(status, 1);
  // Every name failed and was named, in list order.
  std::ifstream err(folder.path() / "stderr");
  std::size_t lines = 0;
  for (std::string line; std::getline(err, line); ++lines) {
    if (line != "dusk: " + NameOf(lines) + ": missing (nothing written)") {
      ADD_FAILURE() << "line " << lines << ": " << line;
      break;
    }
  }
  EXPECT_EQ(lines, kNames);
  // Holding the names would take their bytes and more; the hashes of the
  // first pass take 8 bytes a name, 16 while their vector grows.
  ASSERT_GT(peak, 0);
  EXPECT_LT(static_cast<std::size_t>(peak), kNames * 16 + (std::size_t{1} << 20));
  EXPECT_LT(static_cast<std::size_t>(peak), listBytes / 2);
}

}  // namespace
}  // namespace dusk::cli
