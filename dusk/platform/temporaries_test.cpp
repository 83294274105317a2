// What a replacement leaves behind when its process is killed or signalled,
// and how the next process clears what a killed one left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dusk/platform/file.h"
#include "dusk/platform/file_internal.h"

namespace dusk::platform {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TemporaryOf(pid_t process, unsigned counter) {
  char leaf[32];
  std::snprintf(leaf, sizeof leaf, ".dusk-%08x-%08x.tmp", static_cast<unsigned>(process), counter);
  return leaf;
}

class TemporariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("dusk-temporaries-" + std::to_string(std::random_device()()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "t.bin") << "old bytes";
  }
  void TearDown() override {
    UseUnnamedTemporaries(true);
    fs::remove_all(dir_);
  }

  // A child that begins replacing t.bin, writes into it, tells the parent and
  // then keeps writing 1 MiB blocks without ever committing: whatever ends it
  // ends it in the middle of a write. Returns its id once it is writing.
  pid_t StartWriter(bool named) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      ::alarm(20);
      UseUnnamedTemporaries(!named);
      FileReplacement replacement;
      const std::vector<char> block(1 << 20, 'n');
      if (!replacement.Begin((dir_ / "t.bin").string()) || !replacement.Write(block.data(), 1)) {
        ::_exit(1);
      }
      (void)!::write(ready[1], "r", 1);
      for (int i = 0; i < 64 && replacement.Write(block.data(), block.size()); ++i) {
      }
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    return child;
  }

  // Replaces other.bin in a process of its own, as the next run would.
  void WriteInAnotherProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
      FileReplacement replacement;
      ::_exit(replacement.Begin((dir_ / "other.bin").string()) && replacement.Write("o", 1) &&
                      replacement.Commit() == FileReplacement::Result::kDone
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  fs::path dir_;
};

TEST_F(TemporariesTest, KilledWriterLeavesNothingUnnamedAndItsNamedFileGoesNextRun) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "unnamed");
    const pid_t writer = StartWriter(named);
    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(Contents(dir_ / "t.bin"), "old bytes");
    if (!named) {
      EXPECT_EQ(Listing(dir_), std::set<std::string>{"t.bin"});
      continue;
    }
    const std::string left = TemporaryOf(writer, 0);
    EXPECT_EQ(Listing(dir_), (std::set<std::string>{left, "t.bin"}));
    // Beside it: the temporary file of a running process (this one), and
    // names that only look like temporary files.
    const std::vector<std::string> kept = {TemporaryOf(::getpid(), 7), ".dusk-zz.tmp",
                                           TemporaryOf(writer, 1) + "x", "t.bin"};
    for (const std::string& leaf : kept) std::ofstream(dir_ / leaf) << "keep";
    fs::create_directory(dir_ / TemporaryOf(writer, 2));
    WriteInAnotherProcess();
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert({"other.bin", TemporaryOf(writer, 2)});
    EXPECT_EQ(Listing(dir_), expected);
  }
}

TEST_F(TemporariesTest, SignalRemovesTheNamedFileAndExitsWith128PlusTheSignal) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const pid_t writer = StartWriter(true);
    ASSERT_EQ(::kill(writer, signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_EQ(Listing(dir_), std::set<std::string>{"t.bin"});
    EXPECT_EQ(Contents(dir_ / "t.bin"), "old bytes");
  }
}

TEST_F(TemporariesTest, ASignalTheProgramHandlesOrIgnoresIsLeftToIt) {
  // An ignored SIGHUP stays ignored: the writer lives on until killed.
  const pid_t writer = [&] {
    ::signal(SIGHUP, SIG_IGN);
    const pid_t child = StartWriter(true);
    ::signal(SIGHUP, SIG_DFL);
    return child;
  }();
  ASSERT_EQ(::kill(writer, SIGHUP), 0);
  ::usleep(200'000);
  int none = 0;
  EXPECT_EQ(::waitpid(writer, &none, WNOHANG), 0);
  EXPECT_EQ(Listing(dir_).size(), 2u);
  ASSERT_EQ(::kill(writer, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace
}  // namespace dusk::platform
