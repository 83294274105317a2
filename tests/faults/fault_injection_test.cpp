// Every write path under a failing system call: each program runs once per
// call of each kind (reads among them) that a clean run makes, with that one call failing (EIO
// and ENOSPC in turn), and once with unnamed temporary files refused as well.
// Whatever fails, each target holds its old bytes or all its new ones, the
// folder holds nothing else, and the exit status and message say which.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dusk/file/file.h"
#include "tests/support/test_pictures.h"

namespace dusk {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;  // leaf name to bytes

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The regular files under dir, by their paths inside it; folders as "name/".
Files Contents(const fs::path& dir) {
  Files files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    files[e.is_directory() ? name + "/" : name] = e.is_directory() ? "" : Read(e.path());
  }
  return files;
}

// The names of a folder's files, for a message.
std::string Names(const Files& files) {
  std::string names;
  for (const auto& file : files) names += " " + file.first;
  return names;
}

void Put(const fs::path& dir, const Files& files) {
  for (const auto& [name, bytes] : files) {
    if (name.ends_with("/")) {
      fs::create_directories(dir / name);
      continue;
    }
    fs::create_directories((dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
}

std::string Pattern(std::size_t count, unsigned seed) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 7 + seed);
  return bytes;
}

std::string ArchiveOf(const Files& members) {
  ArchiveBuilder builder(ArchiveForm::kPlain);
  for (const auto& [name, bytes] : members) {
    EXPECT_TRUE(builder.Add(name, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                            static_cast<std::uint32_t>(bytes.size())));
  }
  std::vector<std::uint8_t> archive;
  EXPECT_TRUE(builder.Build(archive));
  return std::string(archive.begin(), archive.end());
}

struct Outcome {
  int status = -1;  // the exit status; -1 when the program did not exit
  std::string err;
  std::string out;
};

// A program, the folder it starts from (the files a run begins with) and the
// two folders it may end with: the starting one, for a failed run, and the
// one a finished run makes. A run that reports success must end with the
// second; one that reports failure with the first; a silent program (the
// batch tool) with any mix, file by file, of the two.
struct Case {
  std::vector<std::string> argv;
  Files before;
  Files after;
  std::string prefix;   // the start of a failure's message
  bool silent = false;  // no output and exit status 0, whatever happens
  Files alsoAllowed;    // a silent program's third bytes for a file
};

class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("dusk-faults-" + std::to_string(std::random_device()()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Work() const { return root_ / "work"; }

  Outcome Run(const Case& c, const std::vector<std::pair<std::string, std::string>>& env) {
    fs::remove_all(Work());
    fs::create_directories(Work());
    Put(Work(), c.before);
    const pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(Work().c_str()) != 0 || !std::freopen((root_ / "stdout").c_str(), "w", stdout) ||
          !std::freopen((root_ / "stderr").c_str(), "w", stderr) ||
          (!input_.empty() && !std::freopen(input_.c_str(), "rb", stdin))) {
        ::_exit(126);
      }
      ::setenv("LD_PRELOAD", DUSK_FAULT_SHIM, 1);
      for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv;
      for (const std::string& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    Outcome outcome;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
      outcome.status = WEXITSTATUS(status);
    }
    outcome.out = Read(root_ / "stdout");
    outcome.err = Read(root_ / "stderr");
    return outcome;
  }

  void Check(const Case& c, const Outcome& outcome, bool mustSucceed) {
    const Files now = Contents(Work());
    if (c.silent) {
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(outcome.out + outcome.err, "");
      std::vector<std::string> names;
      for (const auto& file : now) names.push_back(file.first);
      std::vector<std::string> expected;
      for (const auto& file : c.after) expected.push_back(file.first);
      ASSERT_EQ(names, expected) << "only the inputs and the outputs";
      for (const auto& [name, bytes] : now) {
        const auto old = c.before.find(name);
        const auto also = c.alsoAllowed.find(name);
        const bool isOld = old != c.before.end() && old->second == bytes;
        const bool isAlso = also != c.alsoAllowed.end() && also->second == bytes;
        EXPECT_TRUE(isOld || isAlso || c.after.at(name) == bytes)
            << name << ": neither old nor new bytes, " << bytes.size() << " bytes";
        if (mustSucceed) {
          EXPECT_TRUE(c.after.at(name) == bytes) << name;
        }
      }
      return;
    }
    if (outcome.status == 0) {
      EXPECT_TRUE(now == c.after) << "reported written, but the folder is not as written:"
                                  << Names(now);
    } else {
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.err.rfind(c.prefix, 0), 0u) << outcome.err;
      EXPECT_TRUE(now == c.before) << "reported failed, but the folder changed:" << Names(now);
    }
    if (mustSucceed) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
    }
  }

  // The clean run, counting the calls of kind.
  long CleanRun(const Case& c, const char* kind, bool named) {
    const fs::path count = root_ / "count";
    std::vector<std::pair<std::string, std::string>> env = {{"DUSK_FAULT_CALL", kind},
                                                            {"DUSK_FAULT_COUNT", count.string()}};
    if (named) env.push_back({"DUSK_FAULT_NO_TMPFILE", "1"});
    Check(c, Run(c, env), true);
    return std::stol(Read(count));
  }

  void RunEveryFault(const Case& c) {
    for (bool named : {false, true}) {
      for (const char* kind : {"open", "read", "write", "close", "fsync", "rename", "linkat"}) {
        const long calls = CleanRun(c, kind, named);
        for (long n = 1; n <= calls; ++n) {
          const char* error = n % 2 == 1 ? "EIO" : "ENOSPC";
          SCOPED_TRACE(::testing::Message() << (named ? "named, " : "unnamed, ") << kind << " " << n
                                            << " of " << calls << " fails with " << error);
          std::vector<std::pair<std::string, std::string>> env = {
              {"DUSK_FAULT_CALL", kind},
              {"DUSK_FAULT_N", std::to_string(n)},
              {"DUSK_FAULT_ERRNO", error}};
          if (named) env.push_back({"DUSK_FAULT_NO_TMPFILE", "1"});
          Check(c, Run(c, env), false);
          if (HasFailure()) return;
        }
      }
    }
  }

  fs::path root_;
  fs::path input_;  // what the programs read as standard input; empty: the test's
};

TEST_F(FaultInjectionTest, FileImageWriteReplacingAFile) {
  const std::string fresh = Pattern(300000, 5);
  RunEveryFault({{DUSK_FAULT_WRITER, "t.bin", "300000", "5"},
                 {{"t.bin", "old bytes"}},
                 {{"t.bin", fresh}},
                 "dusk: ",
                 false,
                 {}});
}

TEST_F(FaultInjectionTest, FileImageWriteMakingAFile) {
  const std::string fresh = Pattern(300000, 9);
  RunEveryFault(
      {{DUSK_FAULT_WRITER, "t.bin", "300000", "9"}, {}, {{"t.bin", fresh}}, "dusk: ", false, {}});
}

const Files kMembers = {{"a.bin", Pattern(200000, 3)}, {"b.txt", "bee"}};

Files InFolder(const std::string& folder, const Files& files) {
  Files out = {{folder + "/", ""}};
  for (const auto& [name, bytes] : files) out[folder + "/" + name] = bytes;
  return out;
}

Files Joined(Files a, const Files& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST_F(FaultInjectionTest, PackReplacingAnArchive) {
  const Files src = InFolder("src", kMembers);
  RunEveryFault({{DUSK_PACK_TOOL, "pack", "src", "out.dat"},
                 Joined(src, {{"out.dat", "old archive"}}),
                 Joined(src, {{"out.dat", ArchiveOf(kMembers)}}),
                 "dusk-pack: ",
                 false,
                 {}});
}

TEST_F(FaultInjectionTest, ExtractOverAnOlderCopy) {
  const Files archive = {{"in.dat", ArchiveOf(kMembers)}};
  RunEveryFault({{DUSK_PACK_TOOL, "extract", "in.dat", "out"},
                 Joined(archive, InFolder("out", {{"a.bin", "older"}, {"mine", "mine"}})),
                 Joined(archive, InFolder("out", Joined(kMembers, {{"mine", "mine"}}))),
                 "dusk-pack: ",
                 false,
                 {}});
}

// Over the outputs of an earlier run, so that every write replaces a file. A
// picture that a failed read keeps from loading gives its black files, by
// the tool's rule.
TEST_F(FaultInjectionTest, BatchOverExistingOutputs) {
  using test_support::Bmp24;
  using test_support::ExpectedVariants;
  using test_support::WithoutAlpha;
  const std::vector<std::string> suffixes = {"_\xE6\x98\xBC.bmp", "_\xE5\xA4\x95.bmp",
                                             "_\xE5\xA4\x9C.bmp"};
  Files before = {{"back.lst", "p1.bmp\np2.bmp\n"}};
  Files after = before;
  Files black;
  const std::vector<std::string> blackVariants = ExpectedVariants({});
  for (unsigned seed : {1u, 2u}) {
    const test_support::Picture picture = WithoutAlpha(test_support::Pattern(40, 30, seed));
    const std::string stem = "p" + std::to_string(seed);
    before[stem + ".bmp"] = after[stem + ".bmp"] = Bmp24(picture);
    const std::vector<std::string> variants = ExpectedVariants(picture);
    for (std::size_t i = 0; i < 3; ++i) {
      before[stem + suffixes[i]] = "an older output";
      after[stem + suffixes[i]] = variants[i];
      black[stem + suffixes[i]] = blackVariants[i];
    }
  }
  Case c{{DUSK_BATCH_TOOL}, before, after, "", true, black};
  RunEveryFault(c);
}

// dusk variants over a list of two blocks and more, with each read of a clean
// run failing in turn, the list given as a file and as standard input. One
// worker, so that no failed read is retried beside another name. Every read
// counts: the run fails each time. A list that cannot be read before the run
// writes nothing; one that fails during the run leaves the pictures before
// the failure done and none after it; a picture whose read fails writes
// nothing of its own.
TEST_F(FaultInjectionTest, VariantsWhoseListOrPictureReadFails) {
  using test_support::Bmp24;
  using test_support::ExpectedVariants;
  using test_support::WithoutAlpha;
  const std::vector<std::string> suffixes = {"_\xE6\x98\xBC.bmp", "_\xE5\xA4\x95.bmp",
                                             "_\xE5\xA4\x9C.bmp"};
  // The command's own outputs in the list are passed over without a word
  // under -q: they stretch it over several blocks without failing.
  std::string padding;
  for (int i = 0; i < 6000; ++i) padding += "pad" + std::to_string(i) + suffixes[0] + "\n";
  const std::string list = "p1.bmp\n" + padding + "p2.bmp\n" + padding + "p3.bmp\n";
  Files before = {{"back.lst", list}};
  Files outputs;  // each picture's files
  std::map<std::string, Files> of;
  for (unsigned seed : {1u, 2u, 3u}) {
    const test_support::Picture picture = WithoutAlpha(test_support::Pattern(40, 30, seed));
    const std::string stem = "p" + std::to_string(seed);
    before[stem + ".bmp"] = Bmp24(picture);
    const std::vector<std::string> variants = ExpectedVariants(picture);
    for (std::size_t i = 0; i < 3; ++i) of[stem][stem + suffixes[i]] = variants[i];
  }
  // The names before the picture, each with its line ending.
  const auto namesBefore = [&](const std::string& stem) {
    const std::string head = list.substr(0, list.find(stem + ".bmp"));
    return static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n'));
  };
  const Files after = Joined(Joined(Joined(before, of["p1"]), of["p2"]), of["p3"]);

  const struct {
    const char* list;
    const char* source;  // as messages name it
  } forms[] = {{"back.lst", "back.lst"}, {"-", "standard input"}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.list);
    const Case c{{DUSK_TOOL, "variants", "-q", "-j", "1", "--list", form.list},
                 before,
                 after,
                 "dusk: ",
                 false,
                 {}};
    input_ = std::string(form.list) == "-" ? root_ / "input.lst" : fs::path();
    std::ofstream(root_ / "input.lst", std::ios::binary) << list;
    const long calls = CleanRun(c, "read", false);
    std::size_t midList = 0;  // runs stopped by the list between two pictures
    for (long n = 1; n <= calls; ++n) {
      SCOPED_TRACE(::testing::Message() << "read " << n << " of " << calls << " fails");
      const Outcome outcome =
          Run(c, {{"DUSK_FAULT_CALL", "read"}, {"DUSK_FAULT_N", std::to_string(n)}});
      const Files now = Contents(Work());
      EXPECT_EQ(outcome.status, 1) << outcome.err;
      const std::string source = "dusk: " + std::string(form.source) + ": cannot read the list";
      const std::string again = source + " again after ";
      if (outcome.err.rfind(again, 0) == 0) {
        // As many names read as the message says, and only their pictures done.
        const std::size_t read = std::stoul(outcome.err.substr(again.size()));
        Files expected = before;
        std::size_t done = 0;
        for (const char* stem : {"p1", "p2", "p3"}) {
          if (namesBefore(stem) >= read) continue;
          expected = Joined(expected, of[stem]);
          ++done;
        }
        midList += done == 1 || done == 2;
        EXPECT_EQ(outcome.err.find(": " + std::to_string(done) + " of 3 pictures done\n"),
                  outcome.err.size() - std::string(": 0 of 3 pictures done\n").size())
            << outcome.err;
        EXPECT_TRUE(now == expected) << Names(now);
      } else if (outcome.err.rfind(source, 0) == 0) {
        EXPECT_EQ(
            outcome.err,
            source + (std::string(form.list) == "-" ? "\n" : " (give names or --list FILE)\n"));
        EXPECT_TRUE(now == before) << "written before the list was read:" << Names(now);
      } else {
        // A picture's own read: that picture alone writes nothing.
        const std::string stem = outcome.err.substr(6, 2);
        ASSERT_TRUE(of.count(stem)) << outcome.err;
        EXPECT_EQ(outcome.err.rfind("dusk: " + stem + ".bmp: ", 0), 0u) << outcome.err;
        Files expected = after;
        for (const auto& file : of[stem]) expected.erase(file.first);
        EXPECT_TRUE(now == expected) << Names(now);
      }
      if (HasFailure()) return;
    }
    EXPECT_GE(midList, 2u) << "no read error fell between two pictures";
  }
}

}  // namespace
}  // namespace dusk
