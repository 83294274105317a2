/*
 * Checks name conversion, File and the current directory against the real file system. The File
 * tests work in a temporary folder that the fixture creates before each test and removes
 * afterwards, and they use the standard library as an independent view of the files. The name
 * tests differ by target, since only POSIX converts separators.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/codepage.h"
#include "platform/file.h"

namespace dusk::platform {
namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps concurrent runs out of each other's folders.
    dir_ = fs::temp_directory_path() / ("dusk-platform-" + std::to_string(std::random_device()()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Name(const char* leaf) const { return (dir_ / leaf).string(); }
  fs::path dir_;
};

#ifndef _WIN32
TEST(SystemNameTest, PosixOnlyTurnsSingleByteBackslashesIntoSlashes) {
  // The code page is process-wide, so it is put back for the tests that follow.
  CodePage before = ActiveCodePage();
  SetActiveCodePage(CodePage::kCp932);
  EXPECT_EQ(SystemName("\\tmp\\a\\b.bmp"), "/tmp/a/b.bmp");
  // 95 5C is one CP932 character whose second byte equals a backslash; only the separators around
  // it change.
  EXPECT_EQ(SystemName("\\x\\\x95\x5C\\y"), "/x/\x95\x5C/y");
  SetActiveCodePage(CodePage::kSingleByte);
  // With no lead bytes the same 5C counts as a separator, giving two slashes in a row.
  EXPECT_EQ(SystemName("\\x\\\x95\x5C\\y"), "/x/\x95//y");
  SetActiveCodePage(before);
  EXPECT_TRUE(IsSystemRooted("/a"));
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

TEST_F(FileTest, ReadsSeeksAndReportsTheSize) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // it is opened.
  std::ofstream(dir_ / "f.bin", std::ios::binary) << "0123456789";
  File file = File::OpenForRead(Name("f.bin"));
  ASSERT_TRUE(file.IsOpen());
  std::uint64_t size = 0;
  ASSERT_TRUE(file.GetSize(size));
  EXPECT_EQ(size, 10u);
  char buffer[16] = {};
  std::uint32_t got = 0;
  ASSERT_TRUE(file.Seek(7));
  ASSERT_TRUE(file.Read(buffer, 16, got));
  EXPECT_EQ(got, 3u);  // short only at the end
  EXPECT_EQ(std::string(buffer, 3), "789");
  // Seeking past the end succeeds; the read then reports 0 bytes without an error.
  ASSERT_TRUE(file.Seek(100));
  ASSERT_TRUE(file.Read(buffer, 4, got));
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, OpenModesKeepToTheirFiles) {
  fs::create_directories(dir_ / "sub");
  EXPECT_FALSE(File::OpenForRead(Name("missing")).IsOpen());
  EXPECT_FALSE(File::OpenForRead(Name("sub")).IsOpen());
  EXPECT_FALSE(File::OpenForRead(Name("sub") + std::string(1, '\0') + "x").IsOpen());
  // Must fail without creating the file, or CreateNew below would fail too.
  EXPECT_FALSE(File::OpenExistingTruncated(Name("new.bin")).IsOpen());
  File created = File::CreateNew(Name("new.bin"));
  ASSERT_TRUE(created.IsOpen());
  ASSERT_TRUE(created.Write("abcdef", 6));
  ASSERT_TRUE(created.Close());
  EXPECT_FALSE(File::CreateNew(Name("new.bin")).IsOpen());
  // The refused CreateNew has left the content alone.
  EXPECT_EQ(fs::file_size(dir_ / "new.bin"), 6u);
  File truncated = File::OpenExistingTruncated(Name("new.bin"));
  ASSERT_TRUE(truncated.IsOpen());
  // Opening alone has cut the file; nothing was written.
  EXPECT_EQ(fs::file_size(dir_ / "new.bin"), 0u);
}

TEST(CurrentDirectoryTest, IsTheProcessDirectory) {
  std::string dir;
  ASSERT_TRUE(CurrentDirectory(dir));
  EXPECT_EQ(dir, fs::current_path().string());
}

}  // namespace
}  // namespace dusk::platform
