/*
 * Checks File and FileReplacement on real files, along with name conversion and the current
 * directory. The FileTest cases work in a new scratch folder, and on POSIX run once for each kind
 * of temporary file, chosen by a process-wide switch that SetUp sets before any Begin.
 * Replacements go through Begin, Write and Commit, and are then judged by the folder's listing and
 * the files' contents, so a leftover temporary shows as an extra name.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dusk/platform/codepage.h"
#include "dusk/platform/file.h"
#include "dusk/platform/file_internal.h"

namespace dusk::platform {
namespace {

namespace fs = std::filesystem;

// Each test runs with the replacements' temporary files unnamed (Linux) and
// named (the fallback, and Windows); Named() tells which.
class FileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("dusk-platform-" + std::to_string(std::random_device()()));
    fs::create_directories(dir_);
#ifndef _WIN32
    // For the named run this stores false, so OpenUnnamed fails with EOPNOTSUPP and Begin falls
    // back to OpenNamed. The unnamed run needs a scratch file system that has unnamed files, or
    // Temporaries would count one too few.
    UseUnnamedTemporaries(!Named());
#endif
  }
  void TearDown() override {
#ifndef _WIN32
    // The switch outlives the fixture, so it is put back for whatever runs next in this process.
    UseUnnamedTemporaries(true);
#endif
    fs::remove_all(dir_);
  }
  bool Named() const { return GetParam(); }
  // The files a replacement in progress shows beside its target.
  std::size_t Temporaries() const { return Named() ? 1 : 0; }
  // leaf ends at its first 0 byte, so tests that need such a byte in a name append it to the
  // result.
  std::string Name(const char* leaf) const { return (dir_ / leaf).string(); }
  fs::path dir_;
};

#ifndef _WIN32
INSTANTIATE_TEST_SUITE_P(Temporaries, FileTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "named" : "unnamed"; });
#else
INSTANTIATE_TEST_SUITE_P(Temporaries, FileTest, ::testing::Values(true),
                         [](const auto&) { return "named"; });
#endif

#ifndef _WIN32
TEST(SystemNameTest, PosixOnlyTurnsSingleByteBackslashesIntoSlashes) {
  // SystemName reads the active code page, so the page found here is put back once both have been
  // tried.
  CodePage before = ActiveCodePage();
  SetActiveCodePage(CodePage::kCp932);
  EXPECT_EQ(SystemName("\\tmp\\a\\b.bmp"), "/tmp/a/b.bmp");
  // In code page 932 the byte 0x95 is a lead byte, so the 0x5C after it is half of a character and
  // stays. In the single-byte page below, the same 0x5C is a backslash and becomes a second "/".
  EXPECT_EQ(SystemName("\\x\\\x95\x5C\\y"), "/x/\x95\x5C/y");
  SetActiveCodePage(CodePage::kSingleByte);
  EXPECT_EQ(SystemName("\\x\\\x95\x5C\\y"), "/x/\x95//y");
  SetActiveCodePage(before);
  EXPECT_TRUE(IsSystemRooted("/a"));
  // The rule looks at the name as given, before any conversion, although SystemName would turn
  // this one into "/a".
  EXPECT_FALSE(IsSystemRooted("\\a"));
  EXPECT_FALSE(IsSystemRooted(""));
}
#else
TEST(SystemNameTest, Win32OnlyNamesReachTheSystemAsTheyAre) {
  EXPECT_EQ(SystemName("\\x\\\x95\x5C\\y"), "\\x\\\x95\x5C\\y");
  EXPECT_FALSE(IsSystemRooted("/a"));
  EXPECT_FALSE(IsSystemRooted("\\a"));
}
#endif

TEST_P(FileTest, ReadsSeeksAndReportsTheSize) {
  std::ofstream(dir_ / "f.bin", std::ios::binary) << "0123456789";
  File file = File::OpenForRead(Name("f.bin"));
  ASSERT_TRUE(file.IsOpen());
  std::uint64_t size = 0;
  ASSERT_TRUE(file.GetSize(size));
  EXPECT_EQ(size, 10u);
  char buffer[16] = {};
  std::uint32_t got = 0;
  // From offset 7 of 10 bytes, a read of 16 gets 3, then meets the end and stops without an error.
  ASSERT_TRUE(file.Seek(7));
  ASSERT_TRUE(file.Read(buffer, 16, got));
  EXPECT_EQ(got, 3u);  // short only at the end
  EXPECT_EQ(std::string(buffer, 3), "789");
  // Seeking past the end is allowed; the read there succeeds with 0 bytes.
  ASSERT_TRUE(file.Seek(100));
  ASSERT_TRUE(file.Read(buffer, 4, got));
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.IsOpen());
}

TEST_P(FileTest, OpenForReadTakesRegularFilesOnly) {
  fs::create_directories(dir_ / "sub");
  std::ofstream(dir_ / "f.bin") << "x";
  EXPECT_TRUE(File::OpenForRead(Name("f.bin")).IsOpen());
  EXPECT_FALSE(File::OpenForRead(Name("missing")).IsOpen());
  EXPECT_FALSE(File::OpenForRead(Name("sub")).IsOpen());
  // f.bin exists, so a name cut short at the 0 byte would open it.
  EXPECT_FALSE(File::OpenForRead(Name("f.bin") + std::string(1, '\0') + "x").IsOpen());
#ifndef _WIN32
  // A FIFO without a writer: a blocking open would never return.
  ASSERT_EQ(::mkfifo(Name("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(File::OpenForRead(Name("fifo")).IsOpen());
  // Opening this device would not wait, so the refusal rests on the file type alone.
  EXPECT_FALSE(File::OpenForRead("/dev/null").IsOpen());
#else
  EXPECT_FALSE(File::OpenForRead("NUL").IsOpen());
#endif
}

// The files of the scratch folder, by name.
std::set<std::string> Listing(const fs::path& dir) {
  // Names that begin with a dot are listed too, so the ".dusk-" temporaries count.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// A missing file reads as empty, just like a file of no bytes; the listing tells them apart.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_P(FileTest, ReplacementShowsOnlyWhenCommitted) {
  std::ofstream(dir_ / "t.bin") << "old bytes";
  {
    FileReplacement replacement;
    ASSERT_TRUE(replacement.Begin(Name("t.bin")));
    ASSERT_TRUE(replacement.Write("new", 3));
    // Until the commit the target is untouched, and only a named temporary
    // file shows beside it.
    EXPECT_EQ(Contents(dir_ / "t.bin"), "old bytes");
    EXPECT_EQ(Listing(dir_).size(), 1 + Temporaries());
    ASSERT_EQ(replacement.Commit(), FileReplacement::Result::kDone);
  }
  EXPECT_EQ(Contents(dir_ / "t.bin"), "new");
  EXPECT_EQ(Listing(dir_), std::set<std::string>{"t.bin"});

  {
    // Going out of scope without Commit discards the write, so "lost" must never reach t.bin.
    FileReplacement abandoned;
    ASSERT_TRUE(abandoned.Begin(Name("t.bin")));
    ASSERT_TRUE(abandoned.Write("lost", 4));
  }
  {
    FileReplacement fresh;
    ASSERT_TRUE(fresh.Begin(Name("n.bin")));
    ASSERT_TRUE(fresh.Write("", 0));
    EXPECT_EQ(fresh.Commit(), FileReplacement::Result::kDone);
    EXPECT_EQ(fresh.Commit(), FileReplacement::Result::kMoveFailed);  // nothing begun
  }
  EXPECT_EQ(Contents(dir_ / "t.bin"), "new");
  EXPECT_EQ(Listing(dir_), (std::set<std::string>{"n.bin", "t.bin"}));
  EXPECT_EQ(fs::file_size(dir_ / "n.bin"), 0u);
}

TEST_P(FileTest, ReplacementRefusesWhatIsNoRegularFile) {
  fs::create_directories(dir_ / "sub");
  // The missing folder passes the first check, since lstat gives ENOENT just as for a new target;
  // Begin fails only when it cannot create the temporary file there.
  std::vector<std::string> refused = {Name("sub"), Name("no") + "/such/x.bin", "",
                                      Name("a.bin") + std::string(1, '\0') + "x"};
#ifndef _WIN32
  ASSERT_EQ(::mkfifo(Name("fifo").c_str(), 0600), 0);
  refused.push_back(Name("fifo"));
#else
  refused.push_back("NUL");
#endif
  for (const std::string& name : refused) {
    FileReplacement replacement;
    EXPECT_FALSE(replacement.Begin(name)) << name;
    EXPECT_FALSE(replacement.Write("x", 1));
  }
#ifndef _WIN32
  // A refused Begin leaves neither a temporary nor a target behind, not even "a.bin" from the name
  // with the 0 byte.
  EXPECT_EQ(Listing(dir_), (std::set<std::string>{"fifo", "sub"}));
#else
  EXPECT_EQ(Listing(dir_), std::set<std::string>{"sub"});
#endif
}

#ifndef _WIN32
// A failed ASSERT leaves only this function; the calling test goes on to its own checks.
void Replace(const std::string& name) {
  FileReplacement replacement;
  ASSERT_TRUE(replacement.Begin(name));
  ASSERT_TRUE(replacement.Write("new", 3));
  ASSERT_EQ(replacement.Commit(), FileReplacement::Result::kDone);
}

TEST_P(FileTest, PosixOnlyReplacementKeepsPermissionsAndReplacesLinks) {
  using fs::perms;
  // Only the bits in 0777 carry over: 0640, 0600 and 0741 stay as they are, while 06700 becomes
  // 0700.
  struct Case {
    perms before;
    perms after;
  } cases[] = {
      {perms::owner_read | perms::owner_write | perms::group_read,
       perms::owner_read | perms::owner_write | perms::group_read},
      {perms::owner_read | perms::owner_write, perms::owner_read | perms::owner_write},
      {perms::owner_all | perms::group_read | perms::others_exec,
       perms::owner_all | perms::group_read | perms::others_exec},
      {perms::set_uid | perms::set_gid | perms::owner_all, perms::owner_all},
  };
  // Each round rewrites the same file, so every mode listed must let its owner write.
  for (const Case& c : cases) {
    std::ofstream(dir_ / "kept.bin") << "old";
    fs::permissions(dir_ / "kept.bin", c.before);
    Replace(Name("kept.bin"));
    EXPECT_EQ(fs::status(dir_ / "kept.bin").permissions(), c.after);
    EXPECT_EQ(Contents(dir_ / "kept.bin"), "new");
  }
  // A new file gets the permissions of any new file.
  std::ofstream(dir_ / "plain.bin") << "x";
  Replace(Name("fresh.bin"));
  // Compared with a plain new file because the umask decides the bits: 0666 under a umask of 022
  // gives 0644.
  EXPECT_EQ(fs::status(dir_ / "fresh.bin").permissions(),
            fs::status(dir_ / "plain.bin").permissions());

  std::ofstream(dir_ / "elsewhere.bin") << "not to be written";
  fs::create_symlink(dir_ / "elsewhere.bin", dir_ / "link.bin");
  Replace(Name("link.bin"));
  // symlink_status does not follow links, so this shows that the link itself was replaced.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / "link.bin")));
  EXPECT_EQ(Contents(dir_ / "link.bin"), "new");
  EXPECT_EQ(Contents(dir_ / "elsewhere.bin"), "not to be written");
}

TEST_P(FileTest, PosixOnlyReplacementKeepsTheOwnerWhereAllowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file away";
  std::ofstream(dir_ / "theirs.bin") << "old";
  // The replacement is created as the superuser's and gets these ids only through TakeOver.
  ASSERT_EQ(::chown(Name("theirs.bin").c_str(), 4321, 8765), 0);
  Replace(Name("theirs.bin"));
  struct stat st;
  ASSERT_EQ(::stat(Name("theirs.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
}
#endif

TEST_P(FileTest, ReplacementsInOneFolderNeverShareATemporaryFile) {
  // Many writers begin before any commits, as threads of a batch do.
  constexpr int kWriters = 40;
  // A FileReplacement can be neither copied nor moved, so the vector is made at its full size.
  std::vector<FileReplacement> writers(kWriters);
  for (int i = 0; i < kWriters; ++i) {
    ASSERT_TRUE(
        writers[i].Begin(Name(i % 2 == 0 ? "same.bin" : ("own" + std::to_string(i)).c_str())));
    std::string text = std::to_string(i);
    ASSERT_TRUE(writers[i].Write(text.data(), static_cast<std::uint32_t>(text.size())));
  }
  // With nothing committed yet, 40 named temporaries show, or no files at all when they are
  // unnamed.
  EXPECT_EQ(Listing(dir_).size(), kWriters * Temporaries());
  for (FileReplacement& writer : writers)
    EXPECT_EQ(writer.Commit(), FileReplacement::Result::kDone);
  // Commits run in index order and the last one wins: the highest even writer is 38.
  EXPECT_EQ(Contents(dir_ / "same.bin"), std::to_string(kWriters - 2));
  for (int i = 1; i < kWriters; i += 2) {
    EXPECT_EQ(Contents(dir_ / ("own" + std::to_string(i))), std::to_string(i));
  }
  // One shared target and 20 odd-numbered ones make 21 files, with no temporary left.
  EXPECT_EQ(Listing(dir_).size(), 1u + kWriters / 2);
}

TEST(CurrentDirectoryTest, IsTheProcessDirectory) {
  std::string dir;
  ASSERT_TRUE(CurrentDirectory(dir));
  // Both sides ask the system, so the test holds wherever it is started.
  EXPECT_EQ(dir, fs::current_path().string());
}

}  // namespace
}  // namespace dusk::platform
