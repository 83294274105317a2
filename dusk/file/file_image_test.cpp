/*
 * Checks FileImage's reading, in-memory loading and writing against real files, and the result
 * codes against fixed numbers. The global environment makes a scratch folder's work directory the
 * current one, so tests can pass relative names while building the same paths through Work. File
 * contents are made with ToBytes or Scrambled and compared through Content. The folder is shared
 * by the tests of a run, so each test writes the files it reads. The POSIX-only tests make their
 * calls through InChild, since those calls could block or need process-wide limits.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "dusk/file/file.h"
#include "tests/support/child_for_tests.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadWholeFile;
using testing::ToBytes;
using testing::WriteWholeFile;
#ifndef _WIN32
using platform::testing::InChild;
#endif

// Every test of this program runs in one scratch layout, entered before the
// first path operation fills the current-folder cache:
//   root/work   the current directory
//   root/bg     a folder beside it
class WorkFolderEnvironment : public ::testing::Environment {
 public:
  // The work folder has to exist before it can become the current one, and before_ must be taken
  // ahead of that change.
  void SetUp() override {
    scratch_ = std::make_unique<testing::ScratchFolder>("file");
    fs::create_directories(scratch_->path() / "work");
    fs::create_directories(scratch_->path() / "bg");
    before_ = fs::current_path();
    fs::current_path(scratch_->path() / "work");
  }
  // Leaves the scratch folder before letting go of it, since Windows refuses to remove a folder
  // that is a process's current directory.
  void TearDown() override {
    fs::current_path(before_);
    scratch_.reset();
  }
  // Derived from the current directory, so it holds only between SetUp and TearDown and while no
  // test changes that directory.
  static fs::path Root() { return fs::current_path().parent_path(); }

 private:
  std::unique_ptr<testing::ScratchFolder> scratch_;
  fs::path before_;
};

// The initializer runs before main, so the environment is registered by the time the tests start.
// googletest takes ownership of the object, which is why nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WorkFolderEnvironment);

// An emptied image has a null pointer and size 0, which gives an empty range.
Bytes Content(const FileImage& image) {
  return Bytes(image.GetContent(), image.GetContent() + image.GetContentSize());
}

// Builds the stored form: the marker as it is, then each byte scrambled. "secret" becomes 4 + 6 =
// 10 bytes.
Bytes Scrambled(std::string_view plain) {
  Bytes bytes(kScrambleMarker, kScrambleMarker + kScrambleMarkerSize);
  for (char c : plain) bytes.push_back(ScrambleByte(static_cast<std::uint8_t>(c)));
  return bytes;
}

// An image that stays in a known state, for tests that check what a call
// leaves behind.
class FileImageTest : public ::testing::Test {
 protected:
  fs::path Work() const { return fs::current_path(); }
  std::string Absolute(const fs::path& p) const { return p.string(); }
  // googletest constructs a new fixture for each test, so this image starts out fresh every time.
  FileImage image_;
};

TEST_F(FileImageTest, FreshImageIsEmpty) {
  EXPECT_EQ(image_.GetContent(), nullptr);
  EXPECT_EQ(image_.GetContentSize(), 0u);
  EXPECT_EQ(image_.GetExtension(), "");
  // Releasing an image that holds nothing must succeed and change nothing.
  EXPECT_EQ(image_.Release(), 0);
  EXPECT_EQ(image_.GetContent(), nullptr);
}

TEST_F(FileImageTest, ReadsAWholeFileFollowedByAZeroByte) {
  WriteWholeFile(Work() / "title.PNG", ToBytes("pixels"));
  ASSERT_EQ(image_.Read("title.PNG"), 0);
  EXPECT_EQ(Content(image_), ToBytes("pixels"));
  // Index 6 is one past the six content bytes; the block has room for this closing 0.
  EXPECT_EQ(image_.GetContent()[6], 0);
  EXPECT_FALSE(image_.IsScrambled());
  EXPECT_EQ(image_.GetExtension(), "PNG");
  EXPECT_EQ(image_.Release(), 0);
  EXPECT_EQ(image_.GetContent(), nullptr);
  EXPECT_EQ(image_.GetContentSize(), 0u);
  // Release drops the content but not the name, and the extension keeps the case it was given.
  EXPECT_EQ(image_.GetExtension(), "PNG");
}

TEST_F(FileImageTest, EmptyFileHoldsTheSingleZeroByte) {
  WriteWholeFile(Work() / "empty.bin", {});
  ASSERT_EQ(image_.Read(Absolute(Work() / "empty.bin")), 0);
  EXPECT_EQ(image_.GetContentSize(), 0u);
  ASSERT_NE(image_.GetContent(), nullptr);
  EXPECT_EQ(image_.GetContent()[0], 0);
}

TEST_F(FileImageTest, RestoresScrambledContentInPlace) {
  // The cases sit at the edges of the marker test: the marker alone is scrambled with no content,
  // "KPK" is one byte too short, and the last two differ from the marker by letter case and by the
  // final digit.
  struct Case {
    Bytes file;
    bool scrambled;
    Bytes content;
  } cases[] = {
      {Scrambled("secret"), true, ToBytes("secret")},
      {ToBytes("KPK1"), true, {}},
      {ToBytes("KPK"), false, ToBytes("KPK")},
      {ToBytes("kpk1abc"), false, ToBytes("kpk1abc")},
      {ToBytes("KPK2abc"), false, ToBytes("KPK2abc")},
  };
  for (const Case& c : cases) {
    WriteWholeFile(Work() / "s.bin", c.file);
    // The same image is reused, so the plain "KPK" case, which follows scrambled ones, also shows
    // that the scrambled state is cleared between reads.
    ASSERT_EQ(image_.Read("s.bin"), 0);
    EXPECT_EQ(image_.IsScrambled(), c.scrambled);
    EXPECT_EQ(Content(image_), c.content);
    EXPECT_EQ(image_.GetContent()[image_.GetContentSize()], 0);
    if (c.scrambled) {
      // The marker stays in the block just before the content, so stepping back four bytes is
      // valid, but only for a scrambled file.
      EXPECT_EQ(std::memcmp(image_.GetContent() - 4, "KPK1", 4), 0);
    }
  }
}

TEST_F(FileImageTest, ScrambleMaskRoundTripsEveryByte) {
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(RestoreByte(ScrambleByte(byte)), byte);
  }
  // Halves exchanged first, then the mask.
  EXPECT_EQ(ScrambleByte(0x12), 0x21 ^ kScrambleMask);
}

TEST_F(FileImageTest, EmptyNameLeavesTheImageAlone) {
  WriteWholeFile(Work() / "keep.bmp", ToBytes("kept"));
  ASSERT_EQ(image_.Read("keep.bmp"), 0);
  // The refusal comes before the release, so both the content and the name of the earlier read
  // must still be there.
  EXPECT_EQ(image_.Read(""), -1);
  EXPECT_EQ(Content(image_), ToBytes("kept"));
  EXPECT_EQ(image_.GetExtension(), "bmp");
}

TEST_F(FileImageTest, FailedReadEmptiesTheImageAndKeepsTheName) {
  WriteWholeFile(Work() / "keep.bmp", ToBytes("kept"));
  fs::create_directories(Work() / "folder.kbi");
  // The last name is 8 characters, a 0 byte and "x", 10 in all; the length is passed because the
  // string would otherwise end at the 0. Cut short there, it would name keep.bmp, which exists,
  // and the read would wrongly succeed.
  const std::string missingNames[] = {"missing.gif", "folder.kbi", "nowhere/x.bmp",
                                      std::string("keep.bmp\0x", 10)};
  for (const std::string& missing : missingNames) {
    // Loads content again in each round, so that the failing read has something to empty.
    ASSERT_EQ(image_.Read("keep.bmp"), 0);
    EXPECT_EQ(image_.Read(missing), 1) << missing;
    EXPECT_EQ(image_.GetContent(), nullptr);
    EXPECT_EQ(image_.GetContentSize(), 0u);
    EXPECT_FALSE(image_.IsScrambled());
  }
  // The loop ended on another name, so the extension checked next can only come from this failed
  // read.
  EXPECT_EQ(image_.Read("missing.gif"), 1);
  EXPECT_EQ(image_.GetExtension(), "gif");
}

// The two x.bmp files differ in content, so each comparison shows which folder the name really led
// to.
TEST_F(FileImageTest, NamesFromWindowsListsReachTheirFiles) {
  WriteWholeFile(Work() / "sub" / "x.bmp", ToBytes("in sub"));
  WriteWholeFile(WorkFolderEnvironment::Root() / "bg" / "x.bmp", ToBytes("in bg"));
  ASSERT_EQ(image_.Read("sub\\x.bmp"), 0);
  EXPECT_EQ(Content(image_), ToBytes("in sub"));
  ASSERT_EQ(image_.Read("..\\bg\\x.bmp"), 0);
  EXPECT_EQ(Content(image_), ToBytes("in bg"));
  ASSERT_EQ(image_.Read(".\\sub/x.bmp"), 0);
  EXPECT_EQ(Content(image_), ToBytes("in sub"));
  ASSERT_EQ(image_.Read(Absolute(Work() / "sub" / "x.bmp")), 0);
  EXPECT_EQ(Content(image_), ToBytes("in sub"));
}

TEST_F(FileImageTest, AttachMemoryUsesTheBytesAsTheyStand) {
  WriteWholeFile(Work() / "a.png", Scrambled("abc"));
  // Starts from a scrambled image, so that attaching has to clear that state as well as the old
  // block.
  ASSERT_EQ(image_.Read("a.png"), 0);
  ASSERT_TRUE(image_.IsScrambled());
  // The block begins with the marker on purpose: were it recognized, the content would be 6 bytes
  // from index 4 instead of all 10 from the start.
  const std::uint8_t block[10] = {'K', 'P', 'K', '1', 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(image_.AttachMemory(block, sizeof block), 0);
  EXPECT_EQ(image_.GetContent(), block);
  EXPECT_EQ(image_.GetContentSize(), 10u);
  EXPECT_FALSE(image_.IsScrambled());
  EXPECT_EQ(image_.GetExtension(), "");
  EXPECT_EQ(image_.Release(), 0);
  // Still 1 after Release: the bytes were neither restored in place nor freed.
  EXPECT_EQ(block[4], 1);
  EXPECT_EQ(image_.GetContent(), nullptr);
}

// ReadMemory gives what Read gives of a file of the bytes: in place when
// plain, restored into a block of its own when scrambled, an empty file's
// content for no bytes, and the name's extension.
TEST_F(FileImageTest, ReadMemoryGivesTheImageOfAFileOfTheBytes) {
  const Bytes scrambled = Scrambled("abc");
  WriteWholeFile(Work() / "s.Png", scrambled);
  FileImage file;
  ASSERT_EQ(file.Read("s.Png"), 0);
  ASSERT_EQ(image_.ReadMemory(scrambled.data(), scrambled.size(), "pack/s.Png"), 0);
  EXPECT_EQ(Content(image_), Content(file));
  EXPECT_EQ(Content(image_), ToBytes("abc"));
  EXPECT_TRUE(image_.IsScrambled());
  // Scrambled input has to be restored into a separate block, not where the caller's bytes lie.
  EXPECT_NE(image_.GetContent(), scrambled.data() + kScrambleMarkerSize);
  EXPECT_EQ(image_.GetExtension(), "Png");
  EXPECT_EQ(scrambled, Scrambled("abc"));  // the caller's bytes stay as they were

  const Bytes plain = ToBytes("plain bytes");
  ASSERT_EQ(image_.ReadMemory(plain.data(), plain.size()), 0);
  // Plain bytes are used in place, so plain has to stay alive while the image refers to it.
  EXPECT_EQ(image_.GetContent(), plain.data());
  EXPECT_EQ(image_.GetContentSize(), plain.size());
  EXPECT_FALSE(image_.IsScrambled());
  // No name was passed this time, and the earlier "pack/s.Png" must not linger.
  EXPECT_EQ(image_.GetExtension(), "");

  WriteWholeFile(Work() / "empty.bin", {});
  ASSERT_EQ(file.Read("empty.bin"), 0);
  // A null pointer is allowed with size 0, because ReadMemory then points at its own static 0
  // byte.
  ASSERT_EQ(image_.ReadMemory(nullptr, 0, "empty.bin"), 0);
  ASSERT_NE(image_.GetContent(), nullptr);
  EXPECT_EQ(image_.GetContent()[0], file.GetContent()[0]);
  EXPECT_EQ(image_.GetContentSize(), 0u);
}

// More bytes than a file may have are refused before any is read.
TEST_F(FileImageTest, ReadMemoryRefusesMoreBytesThanAFileMayHave) {
  // Only one byte backs the claimed size, so the refusal must come before the marker is looked
  // for. 0xFFFFFFFF is one more than the largest size accepted, and adding the closing 0 would no
  // longer fit 32 bits.
  const std::uint8_t one = 0;
  ASSERT_EQ(image_.ReadMemory(&one, std::size_t{0xFFFFFFFFu}, "huge.png"),
            static_cast<std::int32_t>(ReadResult::kNoMemory));
  EXPECT_EQ(image_.GetContent(), nullptr);
  EXPECT_EQ(image_.GetContentSize(), 0u);
}

TEST_F(FileImageTest, WriteCreatesOrReplaces) {
  const Bytes longer = ToBytes("0123456789");
  const Bytes shorter = ToBytes("abc");
  EXPECT_EQ(FileImage::Write("out.bin", longer.data(), 10), 0);
  EXPECT_EQ(ReadWholeFile(Work() / "out.bin"), longer);
  // Writing 3 bytes over 10 shows that nothing of the longer file remains behind them.
  EXPECT_EQ(FileImage::Write("out.bin", shorter.data(), 3), 0);
  EXPECT_EQ(ReadWholeFile(Work() / "out.bin"), shorter);
  EXPECT_EQ(FileImage::Write("out.bin", nullptr, 0), 0);
  EXPECT_TRUE(fs::exists(Work() / "out.bin"));
  EXPECT_EQ(fs::file_size(Work() / "out.bin"), 0u);
#ifdef _WIN32
  // The inner ".." stays, and Windows resolves it before it looks for sub2.
  EXPECT_EQ(FileImage::Write("sub2\\..\\new.bin", nullptr, 0), 0);
#else
  EXPECT_EQ(FileImage::Write("sub2\\..\\new.bin", nullptr, 0), 1);  // inner ".." stays
#endif
  // Made only now, because the POSIX result above depends on sub2 being absent: the path is walked
  // through sub2 before ".." is applied.
  fs::create_directories(Work() / "sub2");
  EXPECT_EQ(FileImage::Write("sub2\\new.bin", shorter.data(), 3), 0);
  EXPECT_EQ(ReadWholeFile(Work() / "sub2" / "new.bin"), shorter);
  EXPECT_EQ(FileImage::Write(Absolute(Work() / "abs.bin"), shorter.data(), 3), 0);
  EXPECT_EQ(ReadWholeFile(Work() / "abs.bin"), shorter);
}

TEST_F(FileImageTest, WriteFailuresHaveTheirCodes) {
  const Bytes bytes = ToBytes("abc");
  fs::create_directories(Work() / "dir.bmp");
  EXPECT_EQ(FileImage::Write("dir.bmp", bytes.data(), 3), 1);
  EXPECT_EQ(FileImage::Write("no/such/folder.bmp", bytes.data(), 3), 1);
  // Write has no code of its own for an empty name, unlike Read with its -1.
  EXPECT_EQ(FileImage::Write("", bytes.data(), 3), 1);
#ifndef _WIN32
  // A device is no file to replace: nothing is written to it or beside it.
  EXPECT_EQ(FileImage::Write("/dev/full", bytes.data(), 3), 1);
#endif
}

// The codes are stored by callers: each name must stand for its documented
// number, and a report must tell every result apart.
TEST(FileResultsTest, ReadResultsKeepTheirCodesAndDistinctNames) {
  // The codes are written out as numbers, so renumbering the enum fails here instead of silently
  // changing what callers have stored.
  const struct {
    ReadResult result;
    std::int32_t code;
  } cases[] = {
      {ReadResult::kRead, 0},        {ReadResult::kEmptyName, -1}, {ReadResult::kNotFound, 1},
      {ReadResult::kNoSize, 2},      {ReadResult::kNoMemory, 3},   {ReadResult::kReadFailed, 4},
      {ReadResult::kCloseFailed, 5},
  };
  std::set<std::string_view> names;
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<std::int32_t>(c.result), c.code);
    const std::string_view name = ReadResultName(c.result);
    EXPECT_FALSE(name.empty()) << c.code;
    EXPECT_NE(name, "unknown") << c.code;
    // insert reports false for a name already in the set, which catches two results sharing a
    // phrase.
    EXPECT_TRUE(names.insert(name).second) << name;
  }
  // One below and one above the valid range of -1 to 5. Casting them is well defined because the
  // enum has a fixed underlying type.
  for (std::int32_t outside : {-2, 6}) {
    EXPECT_EQ(ReadResultName(static_cast<ReadResult>(outside)), "unknown") << outside;
  }
}

TEST(FileResultsTest, WriteResultsKeepTheirCodesAndDistinctNames) {
  const struct {
    WriteResult result;
    std::int32_t code;
  } cases[] = {
      {WriteResult::kWritten, 0},
      {WriteResult::kCannotCreate, 1},
      {WriteResult::kWriteFailed, 2},
      {WriteResult::kNotPutInPlace, 3},
  };
  std::set<std::string_view> names;
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<std::int32_t>(c.result), c.code);
    const std::string_view name = WriteResultName(c.result);
    EXPECT_FALSE(name.empty()) << c.code;
    EXPECT_NE(name, "unknown") << c.code;
    EXPECT_TRUE(names.insert(name).second) << name;
  }
  // The neighbours of the valid range, 0 to 3.
  for (std::int32_t outside : {-1, 4}) {
    EXPECT_EQ(WriteResultName(static_cast<WriteResult>(outside)), "unknown") << outside;
  }
}

#ifndef _WIN32
// The files of a folder, by name.
std::set<std::string> Listing(const fs::path& dir) {
  // A sorted set, because directory iteration gives entries in no particular order.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// Opening a FIFO for reading normally blocks until a writer comes, and none ever does here, so an
// ordinary open would hang. fifos/big/a.bmp does not exist, which sends Read on to the folder's
// archive, fifos/big.dat.
TEST_F(FileImageTest, PosixOnlyFifosAreRefusedWithoutWaiting) {
  const fs::path folder = Work() / "fifos";
  fs::create_directories(folder / "big");
  for (const char* leaf : {"list.bmp", "big.dat", "out.bmp"}) {
    // mkfifo fails if the name already exists, so the folder must not hold these from before.
    ASSERT_EQ(::mkfifo((folder / leaf).c_str(), 0600), 0) << leaf;
  }
  const Bytes bytes = ToBytes("abc");
  struct Case {
    const char* what;
    std::function<int()> call;
    int result;
  } cases[] = {
      {"a FIFO as the name", [&] { return FileImage().Read("fifos/list.bmp"); }, 1},
      {"a FIFO as the folder's archive", [&] { return FileImage().Read("fifos/big/a.bmp"); }, 1},
      {"a FIFO as the output", [&] { return FileImage::Write("fifos/out.bmp", bytes.data(), 3); },
       1},
  };
  for (const Case& c : cases) EXPECT_EQ(InChild(c.call), c.result) << c.what;
  // The output must still be a FIFO, not a regular file moved over it, and the listing shows that
  // no temporary file stayed behind.
  EXPECT_TRUE(fs::is_fifo(folder / "out.bmp"));
  EXPECT_EQ(Listing(folder), (std::set<std::string>{"big", "big.dat", "list.bmp", "out.bmp"}));
}

// A disk that fills up mid-file: the file size limit makes writes past it
// fail as a full disk's do (the signal it would raise is ignored).
TEST_F(FileImageTest, PosixOnlyFullDiskKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const fs::path folder = Work() / "full";
  const Bytes old = ToBytes("the bytes that were there");
  WriteWholeFile(folder / "day.bmp", old);
  // 65536 bytes against a limit of 20000, so the write fails partway and not at the start.
  const Bytes picture(64 * 1024, 0x5A);
  // The limit and the ignored signal apply to a whole process, so they are set inside the InChild
  // call and not in the test itself.
  int result = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered, which needs no privileges.
    limit.rlim_cur = 20000;
    // 100 lies outside the write codes 0 to 3, so a failed setup cannot pass for a result of
    // Write.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
    return FileImage::Write("full/day.bmp", picture.data(),
                            static_cast<std::uint32_t>(picture.size()));
  });
  EXPECT_EQ(result, 2);
  // The new bytes went to a temporary file, so the old one must be whole, and the listing must
  // show nothing else.
  EXPECT_EQ(ReadWholeFile(folder / "day.bmp"), old);
  EXPECT_EQ(Listing(folder), std::set<std::string>{"day.bmp"});
}
#endif

}  // namespace
}  // namespace dusk
