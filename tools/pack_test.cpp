#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "file/file.h"
#include "file/test_folder.h"
#include "tools/pack.h"

namespace dusk::pack {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadWholeFile;
using testing::ToBytes;
using testing::WriteWholeFile;

Bytes Picture(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i / 64) * 3 + (i % 4));
  return bytes;
}

class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<testing::ScratchFolder>("pack");
    src_ = scratch_->path() / "src";
    files_ = {{"title.bmp", Picture(20000)},
              {"Logo.KBI", ToBytes("logo bytes")},
              {"empty.txt", {}},
              {"three", ToBytes("abc")}};
    for (const auto& [name, bytes] : files_) WriteWholeFile(src_ / name, bytes);
    fs::create_directories(src_ / "subfolder");
  }
  std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::unique_ptr<testing::ScratchFolder> scratch_;
  fs::path src_;
  std::vector<std::pair<std::string, Bytes>> files_;
  std::ostringstream note_;
  std::string error_;
};

TEST_F(PackTest, ReadFindsEveryPackedFileInBothForms) {
  for (ArchiveForm form : {ArchiveForm::kPlain, ArchiveForm::kExtended}) {
    // The archive of game/bg; the folder itself is not on disk.
    const fs::path archive = scratch_->path() / "game" / "bg.dat";
    fs::create_directories(archive.parent_path());
    ASSERT_TRUE(PackFolder(src_, archive, form, note_, error_)) << error_;
    EXPECT_NE(note_.str().find("subfolder"), std::string::npos);
    for (const auto& [name, bytes] : files_) {
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      FileImage image;
      ASSERT_EQ(image.Read((scratch_->path() / "game" / "bg" / upper).string()), 0) << name;
      EXPECT_EQ(Bytes(image.GetContent(), image.GetContent() + image.GetContentSize()), bytes);
    }
    std::ostringstream listing;
    ASSERT_TRUE(ListArchive(archive, listing, error_));
    EXPECT_EQ(listing.str().rfind(form == ArchiveForm::kPlain ? "plain" : "extended", 0), 0u);
    EXPECT_NE(listing.str().find("Logo.KBI"), std::string::npos);
    if (form == ArchiveForm::kExtended) {
      EXPECT_LT(fs::file_size(archive), 20000u);  // the picture was compressed
    }
  }
}

TEST_F(PackTest, ExtractGivesBackTheFolder) {
  const fs::path archive = ArchiveFor(src_);
  EXPECT_EQ(archive, scratch_->path() / "src.dat");
  EXPECT_EQ(ArchiveFor(src_ / ""), archive);
  ASSERT_TRUE(PackFolder(src_, archive, ArchiveForm::kExtended, note_, error_)) << error_;
  const fs::path out = scratch_->path() / "out";
  ASSERT_TRUE(ExtractArchive(archive, out, note_, error_)) << error_;
  for (const auto& [name, bytes] : files_) EXPECT_EQ(ReadWholeFile(out / name), bytes) << name;
  EXPECT_EQ(FilesIn(out).size(), files_.size());
}

TEST_F(PackTest, RefusedFoldersLeaveNoArchive) {
  const fs::path archive = scratch_->path() / "x.dat";
  WriteWholeFile(src_ / "TITLE.bmp", ToBytes("clash"));
  EXPECT_FALSE(PackFolder(src_, archive, ArchiveForm::kPlain, note_, error_));
  EXPECT_NE(error_.find("letter case"), std::string::npos);
  fs::remove(src_ / "TITLE.bmp");
  WriteWholeFile(src_ / "a-name-that-is-longer-than-the-field.bmp", ToBytes("long"));
  EXPECT_FALSE(PackFolder(src_, archive, ArchiveForm::kPlain, note_, error_));
  EXPECT_FALSE(PackFolder(scratch_->path() / "missing", archive, ArchiveForm::kPlain, note_, error_));
  EXPECT_FALSE(PackFolder(src_ / "subfolder", archive, ArchiveForm::kPlain, note_, error_));
  EXPECT_FALSE(fs::exists(archive));
  EXPECT_EQ(FilesIn(scratch_->path()), std::vector<std::string>{"src"});
}

TEST_F(PackTest, DamagedArchivesExtractNothing) {
  struct Case {
    const char* what;
    Bytes archive;
  };
  ArchiveBuilder good(ArchiveForm::kExtended);
  const Bytes picture = Picture(5000);
  ASSERT_TRUE(good.Add("a.bmp", picture.data(), 5000));
  ASSERT_TRUE(good.Add("b.bmp", picture.data(), 5000));
  Bytes shortStream;
  ASSERT_TRUE(good.Build(shortStream));
  // The second member claims more content than its stream holds.
  shortStream[12 + 44 + 36] = 0xFF;
  shortStream[12 + 44 + 37] = 0xFF;
  Bytes escaping;
  ArchiveBuilder plain(ArchiveForm::kPlain);
  ASSERT_TRUE(plain.Add("aaaaa", picture.data(), 5));
  ASSERT_TRUE(plain.Build(escaping));
  std::memcpy(escaping.data() + 12, "../up", 5);
  const Case cases[] = {{"stream ends early", shortStream},
                        {"name leaves the folder", escaping},
                        {"not an archive", ToBytes("kobupack")}};
  for (const Case& c : cases) {
    const fs::path archive = scratch_->path() / "bad.dat";
    WriteWholeFile(archive, c.archive);
    EXPECT_FALSE(ExtractArchive(archive, scratch_->path() / "bad", note_, error_)) << c.what;
    EXPECT_FALSE(fs::exists(scratch_->path() / "bad")) << c.what;
    EXPECT_FALSE(fs::exists(scratch_->path() / "up")) << c.what;
  }
}

TEST_F(PackTest, ScrambledFilesReadAsTheirContent) {
  const fs::path file = src_ / "three";
  ASSERT_TRUE(ScrambleFile(file, file, error_)) << error_;
  Bytes stored = ReadWholeFile(file);
  ASSERT_EQ(stored.size(), 7u);
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 4), ToBytes("KPK1"));
  EXPECT_EQ(stored[4], ScrambleByte('a'));
  FileImage image;
  ASSERT_EQ(image.Read(file.string()), 0);
  EXPECT_TRUE(image.IsScrambled());
  EXPECT_EQ(Bytes(image.GetContent(), image.GetContent() + 3), ToBytes("abc"));
  EXPECT_FALSE(ScrambleFile(file, src_ / "twice", error_));
  EXPECT_NE(error_.find("already"), std::string::npos);
  ASSERT_TRUE(RestoreFile(file, src_ / "restored", error_)) << error_;
  EXPECT_EQ(ReadWholeFile(src_ / "restored"), ToBytes("abc"));
  EXPECT_FALSE(RestoreFile(src_ / "restored", src_ / "again", error_));
  EXPECT_FALSE(fs::exists(src_ / "twice"));
  EXPECT_FALSE(fs::exists(src_ / "again"));
}

// The program itself: exit status and where its messages go.
TEST_F(PackTest, CommandLineFollowsUnixConventions) {
  auto run = [&](const std::string& args) {
    const std::string command = "cd '" + scratch_->path().string() + "' && '" DUSK_PACK_TOOL "' " +
                                args + " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  auto text = [&](const char* name) {
    Bytes b = ReadWholeFile(scratch_->path() / name);
    return std::string(b.begin(), b.end());
  };
  EXPECT_EQ(run("--help"), 0);
  EXPECT_NE(text("stdout.txt").find("usage: dusk-pack"), std::string::npos);
  EXPECT_EQ(run(""), 2);
  EXPECT_EQ(run("frobnicate"), 2);
  EXPECT_NE(text("stderr.txt").find("unknown command"), std::string::npos);
  EXPECT_EQ(run("pack --extended src"), 0);
  EXPECT_TRUE(fs::exists(scratch_->path() / "src.dat"));
  EXPECT_EQ(run("list src.dat"), 0);
  EXPECT_NE(text("stdout.txt").find("title.bmp"), std::string::npos);
  EXPECT_EQ(run("extract src.dat copy"), 0);
  EXPECT_EQ(ReadWholeFile(scratch_->path() / "copy" / "title.bmp"), Picture(20000));
  EXPECT_EQ(run("list missing.dat"), 1);
  EXPECT_NE(text("stderr.txt").find("dusk-pack: "), std::string::npos);
  EXPECT_EQ(text("stdout.txt"), "");
}

}  // namespace
}  // namespace dusk::pack
