/*
 * Tests packing, listing, extracting, scrambling and restoring on real files in a scratch folder.
 * Most tests share a fixture that lays out a small source folder; they call the pack functions
 * directly or, on POSIX, run the built tool through a shell and read its captured output. The
 * global allocation functions are replaced for the whole test program, so that a test can measure
 * and cap what the code under test asks for; a tool started as its own process is outside that
 * measure. Failure tests check both the message and that the folders hold exactly what they held
 * before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/platform/codepage.h"
#include "dusk/platform/system_path.h"
#include "tests/support/test_folder.h"
#include "tools/pack.h"

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// While an AllocationWatch lives, the largest single request is recorded and
// any request above 64 MiB fails, as it would on a machine without the memory:
// a tool that allocates what a file claims instead of what it holds is caught
// at once instead of after gigabytes.
namespace {

// False outside a watch, so that allocations of the test framework and of the set-up code are
// neither recorded nor capped.
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};

// Serves the replaced forms of operator new below. The request is recorded before it is refused,
// so Largest() shows it even when the code under test catches the bad_alloc, as Unpack does.
void* Allocate(std::size_t n) {
  if (g_watching.load()) {
    std::size_t seen = g_largest.load();
    // A failed exchange loads the current value into seen, so the loop ends when n is stored or
    // when another thread has recorded something at least as large.
    while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
    }
    if (n > (std::size_t{64} << 20)) throw std::bad_alloc();
  }
  // malloc(0) may return null, but operator new has to return a usable pointer, so an empty
  // request takes one byte.
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// The nothrow forms report failure as null; an exception leaving a noexcept function would end the
// program.
void* TryAllocate(std::size_t n) noexcept {
  try {
    return Allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Not made to nest: an inner watch would reset the record, and its end would switch off the outer
// one too.
struct AllocationWatch {
  AllocationWatch() {
    // The record is cleared before watching starts, so a request from an earlier watch cannot
    // count.
    g_largest = 0;
    g_watching = true;
  }
  ~AllocationWatch() { g_watching = false; }
  std::size_t Largest() const { return g_largest.load(); }
};

}  // namespace

// The array, nothrow and sized forms are replaced together with the plain ones, so memory that
// came from malloc here goes back through free.
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return TryAllocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return TryAllocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace dusk::pack {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::ToBytes;
using testing::WriteWholeFile;

// Lowest byte first: 0x01020304 is stored as 04 03 02 01. The four bytes from at on must already
// exist in b.
void StoreLe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An archive built by hand, so that it can hold what the builder refuses.
Bytes HandMadeArchive(ArchiveForm form, const std::vector<ArchiveEntry>& entries,
                      const Bytes& data) {
  // The entries' offsets count from the start of data. A name must fit the 32 bytes before the
  // offset field, as its length is not checked here.
  const bool extended = form == ArchiveForm::kExtended;
  const std::size_t entrySize = extended ? kExtendedEntrySize : kPlainEntrySize;
  // The new bytes are zero, so a name shorter than its field is followed by zeros.
  Bytes archive(kArchiveHeaderSize + entries.size() * entrySize);
  std::memcpy(archive.data(), (extended ? kExtendedArchiveMagic : kPlainArchiveMagic).data(), 8);
  StoreLe32(archive, 8, static_cast<std::uint32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = kArchiveHeaderSize + i * entrySize;
    std::memcpy(archive.data() + at, entries[i].name.data(), entries[i].name.size());
    // The archive holds just the header and the directory at this point, so its size is where the
    // data will start. With one extended entry, offset 0 becomes 12 + 44 = 56.
    StoreLe32(archive, at + 32, static_cast<std::uint32_t>(archive.size()) + entries[i].offset);
    StoreLe32(archive, at + 36, entries[i].size);
    if (extended) StoreLe32(archive, at + 40, entries[i].stored);
  }
  // Data goes in after the loop, because the loop takes the archive's size as the start of the
  // data.
  archive.insert(archive.end(), data.begin(), data.end());
  return archive;
}

// Content that compresses well: within each run of 64 bytes the same four values repeat, and the
// next run is 3 higher, wrapping at 256. Byte 65, for example, is 1 * 3 + 1 = 4.
Bytes Picture(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>((i / 64) * 3 + (i % 4));
  return bytes;
}

// Gives each test its own scratch folder with a source folder "src" in it. Tests compare what
// comes out with files_, which holds the names and bytes of the four files SetUp writes.
class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<testing::ScratchFolder>("pack");
    src_ = scratch_->path() / "src";
    // The set covers a compressible file, a name in mixed case, an empty file and a name without
    // an extension.
    files_ = {{"title.bmp", Picture(20000)},
              {"Logo.KBI", ToBytes("logo bytes")},
              {"empty.txt", {}},
              {"three", ToBytes("abc")}};
    for (const auto& [name, bytes] : files_) WriteWholeFile(src_ / name, bytes);
    // Packing has to skip this folder, so it is not in files_. It stays empty, which also makes it
    // the folder without files that RefusedFoldersLeaveNoArchive tries to pack.
    fs::create_directories(src_ / "subfolder");
  }
#ifndef _WIN32
  // Runs the tool in the scratch folder; limits are shell commands run first.
  int Run(const std::string& args, const std::string& limits = "") {
    // limits has to end in "&&", since it is put straight before exec. exec replaces the shell
    // with the tool, so the status system() returns is the tool's own. The two output files land
    // in the scratch folder and show up in listings of it.
    const std::string command = "cd '" + scratch_->path().string() + "' && " + limits +
                                " exec '" DUSK_PACK_TOOL "' " + args + " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    // A tool ended by a signal has no exit status and gives -1, which matches none of the expected
    // values.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Text(const char* name) {
    const Bytes b = ReadWholeFile(scratch_->path() / name);
    return std::string(b.begin(), b.end());
  }
#endif
  // Sorted by byte value, because the iteration order is unspecified; capitals come before small
  // letters. Names that start with a dot are listed too, so a forgotten staging folder makes a
  // comparison fail.
  std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::unique_ptr<testing::ScratchFolder> scratch_;
  fs::path src_;
  std::vector<std::pair<std::string, Bytes>> files_;
  // The fixture does not clear note_ or error_ between the calls of one test; a test that needs a
  // fresh message clears it itself.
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
      // The lookup is made in capitals, so it succeeds only if the reader ignores letter case:
      // "title.bmp" is asked for as "TITLE.BMP".
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      FileImage image;
      ASSERT_EQ(image.Read((scratch_->path() / "game" / "bg" / upper).string()), 0) << name;
      EXPECT_EQ(Bytes(image.GetContent(), image.GetContent() + image.GetContentSize()), bytes);
    }
    std::ostringstream listing;
    ASSERT_TRUE(ListArchive(archive, listing, error_));
    // rfind with position 0 can match at the start only, so this checks that the listing begins
    // with the form's name.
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
  // A path that ends in a separator has an empty last part; the archive must still be "src.dat"
  // and not a file inside the folder.
  EXPECT_EQ(ArchiveFor(src_ / ""), archive);
  ASSERT_TRUE(PackFolder(src_, archive, ArchiveForm::kExtended, note_, error_)) << error_;
  // Into a new folder, and over an older copy beside a file of the user's.
  const fs::path fresh = scratch_->path() / "new" / "out";
  // The trailing separator makes CreatedFolders::Create collect "new/out/", "new/out" and "new".
  // It creates them in reverse order, and the last call finds the folder there already, which is
  // no error.
  ASSERT_TRUE(ExtractArchive(archive, fresh / "", note_, error_)) << error_;
  const fs::path used = scratch_->path() / "used";
  WriteWholeFile(used / "title.bmp", ToBytes("older"));
  WriteWholeFile(used / "mine.txt", ToBytes("mine"));
  ASSERT_TRUE(ExtractArchive(archive, used, note_, error_)) << error_;
  for (const fs::path& out : {fresh, used}) {
    for (const auto& [name, bytes] : files_) EXPECT_EQ(ReadWholeFile(out / name), bytes) << name;
  }
  // Exactly the packed files: neither the skipped subfolder nor a staging folder may be there.
  EXPECT_EQ(FilesIn(fresh).size(), files_.size());
  EXPECT_EQ(ReadWholeFile(used / "mine.txt"), ToBytes("mine"));
  // One more than was packed, for mine.txt; the older title.bmp was replaced, not added to.
  EXPECT_EQ(FilesIn(used).size(), files_.size() + 1);
}

// The third member's name is taken by a folder: the first two were already
// written by then, and must go, and what they replaced must come back.
TEST_F(PackTest, ExtractThatFailsLeavesTheFolderAsItWas) {
  // Members are placed in the order they were added, so a.bmp and b.bmp are in place when c.bmp
  // fails.
  ArchiveBuilder builder(ArchiveForm::kPlain);
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) ASSERT_TRUE(builder.Add(name, nullptr, 0));
  Bytes bytes;
  ASSERT_TRUE(builder.Build(bytes));
  const fs::path archive = scratch_->path() / "abc.dat";
  WriteWholeFile(archive, bytes);
  const fs::path out = scratch_->path() / "out";
  WriteWholeFile(out / "a.bmp", ToBytes("the user's a"));
  WriteWholeFile(out / "keep.txt", ToBytes("keep"));
  // Writing a file below "c.bmp" makes that name a folder, which Place refuses to replace.
  WriteWholeFile(out / "c.bmp" / "inner.txt", ToBytes("inner"));

  EXPECT_FALSE(ExtractArchive(archive, out, note_, error_));
  EXPECT_NE(error_.find("c.bmp"), std::string::npos) << error_;
  // b.bmp was new and is removed again, while a.bmp had replaced a file and gets it back from
  // "old". The staging folder is gone as well.
  EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"a.bmp", "c.bmp", "keep.txt"}));
  EXPECT_EQ(ReadWholeFile(out / "a.bmp"), ToBytes("the user's a"));
  EXPECT_EQ(ReadWholeFile(out / "c.bmp" / "inner.txt"), ToBytes("inner"));
  // A target that is a file is refused and kept.
  EXPECT_FALSE(ExtractArchive(archive, out / "keep.txt", note_, error_));
  // CreatedFolders::Create finds that the path exists but is not a folder, and fails before
  // anything is staged.
  EXPECT_EQ(ReadWholeFile(out / "keep.txt"), ToBytes("keep"));
}

// A compressed member cannot expand beyond nine times its stored bytes (a
// flag byte and eight 18-byte references: 144 bytes from 17); a size beyond
// that is refused before anything the size of it is allocated.
TEST_F(PackTest, CompressedSizesBeyondTheStreamAreRefusedUnallocated) {
  Bytes densest = {0x00};
  for (int i = 0; i < 8; ++i) densest.insert(densest.end(), {0x00, 0x0F});
  // The sizes lie on both sides of the check size / 9 > stored in ChooseMembers. With 17 stored
  // bytes, 162 / 9 = 18 is refused there; 153 / 9 = 17 passes, but the decoder runs out after 144
  // bytes.
  struct Case {
    const char* what;
    Bytes stored;
    std::uint32_t size;
    const char* error;  // null: extracts
  } cases[] = {
      {"four gigabytes from one byte", {0xFF}, 0xFFFFFFFEu, "claims"},
      {"one reference more than the densest stream", densest, 9 * 17 + 9, "claims"},
      {"within the rule but longer than the stream", densest, 9 * 17, "ends early"},
      {"the densest stream", densest, 144, nullptr},
  };
  for (const Case& c : cases) {
    const Bytes bytes = HandMadeArchive(
        ArchiveForm::kExtended,
        {{"big.bin", 0, c.size, static_cast<std::uint32_t>(c.stored.size())}}, c.stored);
    const fs::path archive = scratch_->path() / "big.dat";
    WriteWholeFile(archive, bytes);
    const fs::path out = scratch_->path() / "big";
    // Cleared so that the message of the previous case cannot satisfy this one.
    error_.clear();
    // The watch starts after the archive has been built and written, so the set-up does not count
    // towards the 1 MiB allowed below.
    AllocationWatch watch;
    const bool ok = ExtractArchive(archive, out, note_, error_);
    EXPECT_LT(watch.Largest(), std::size_t{1} << 20) << c.what;
    EXPECT_EQ(ok, c.error == nullptr) << c.what;
    if (c.error != nullptr) {
      EXPECT_NE(error_.find(c.error), std::string::npos) << c.what << ": " << error_;
      // A refused size ends the run before the folder is created; a stream that ends early comes
      // later, and there the new folder has to be removed again.
      EXPECT_FALSE(fs::exists(out)) << c.what;
    } else {
      // The stream has no literal bytes: all 144 come from its eight references.
      EXPECT_EQ(ReadWholeFile(out / "big.bin"), Bytes(144, 0));
    }
  }
  // 12 bytes of header, 44 of directory entry and 1 of data: the claim of four gigabytes comes
  // from a file of 57 bytes.
  EXPECT_EQ(
      HandMadeArchive(ArchiveForm::kExtended, {{"big.bin", 0, 0xFFFFFFFEu, 1}}, {0xFF}).size(),
      57u);
}

// Sets the code page for the length of a scope. The page is shared by the whole process, so the
// destructor puts the old one back even when a failed ASSERT leaves the test early.
class CodePageScope {
 public:
  explicit CodePageScope(platform::CodePage page) : before_(platform::ActiveCodePage()) {
    platform::SetActiveCodePage(page);
  }
  ~CodePageScope() { platform::SetActiveCodePage(before_); }

 private:
  platform::CodePage before_;
};

// Under Shift_JIS a lead byte before '/' makes one character of the two, but
// the system still splits the name there.
TEST(PackNameTest, NamesWithSeparatorsAreNotBareWhateverTheCodePage) {
  const CodePageScope shiftJis(platform::CodePage::kCp932);
  // "\x82\xA0" is a two-byte character without a separator byte and is accepted. The 32 letters
  // would fill the name field to its last byte, and "a\x81" ends in a lead byte without its second
  // half.
  const struct {
    std::string name;
    bool bare;
  } names[] = {{"title.bmp", true},
               {"\x82\xA0.bmp", true},
               {"\x81/x.txt", false},
               {"\x95\\.bmp", false},
               {"a/b", false},
               {"a\\b", false},
               {"..", false},
               {".", false},
               {"", false},
               {"c:x", false},
               {std::string(32, 'n'), false},
               {"a\x81", false}};
  for (const auto& n : names) EXPECT_EQ(IsBareMemberName(n.name), n.bare) << n.name;
}

// A name in the code page is the member's name, byte for byte, and comes back
// as the same file: on Windows the system's names are wide.
TEST_F(PackTest, NamesInTheCodePageSurviveTheRoundTrip) {
  const std::string name = "\x82\xA0.txt";  // valid in code pages 932 and 1252
  fs::path leaf;
  ASSERT_TRUE(platform::PathFromName(name, leaf));
  const fs::path kana = scratch_->path() / "kana";
  WriteWholeFile(kana / leaf, ToBytes("kana"));
  const fs::path archive = scratch_->path() / "kana.dat";
  ASSERT_TRUE(PackFolder(kana, archive, ArchiveForm::kPlain, note_, error_)) << error_;
  std::ostringstream listing;
  ASSERT_TRUE(ListArchive(archive, listing, error_));
  // The space before and the line end after make sure the listing shows the whole name, not a
  // longer one that contains it.
  EXPECT_NE(listing.str().find(" " + name + "\n"), std::string::npos) << listing.str();
  // With the folder gone, the read below can be answered from kana.dat only, and the extraction at
  // the end has to create the folder anew.
  fs::remove_all(kana);
  std::string folder;
  ASSERT_TRUE(platform::NameFromPath(kana, folder));
  FileImage image;
  ASSERT_EQ(image.Read(folder + "/" + name), 0);
  EXPECT_EQ(Bytes(image.GetContent(), image.GetContent() + image.GetContentSize()),
            ToBytes("kana"));
  ASSERT_TRUE(ExtractArchive(archive, kana, note_, error_)) << error_;
  EXPECT_EQ(ReadWholeFile(kana / leaf), ToBytes("kana"));
}

// Windows would store these under another name, take them for devices or
// refuse them part way; POSIX keeps every one.
TEST_F(PackTest, NamesTheSystemWouldChangeAreRefusedBeforeWriting) {
#ifdef _WIN32
  constexpr bool kKept = false;
#else
  constexpr bool kKept = true;
#endif
  const fs::path archive = scratch_->path() / "odd.dat";
  const fs::path out = scratch_->path() / "out";
  // The last name is written as two literals because "\x01b" would be read as the single byte
  // 0x1B.
  for (const std::string name : {"mix.", "mix ", "CON", "nul.txt", "Com1.bmp", "a?b", "a<b",
                                 "a\x01"
                                 "b"}) {
    ArchiveBuilder builder(ArchiveForm::kPlain);
    // A harmless member goes first: if names were checked only as each is written, ok.txt and its
    // folder would exist by the time the odd name is refused.
    ASSERT_TRUE(builder.Add("ok.txt", reinterpret_cast<const std::uint8_t*>("ok"), 2));
    ASSERT_TRUE(builder.Add(name, reinterpret_cast<const std::uint8_t*>("odd"), 3)) << name;
    Bytes bytes;
    ASSERT_TRUE(builder.Build(bytes));
    WriteWholeFile(archive, bytes);
    EXPECT_EQ(ExtractArchive(archive, out, note_, error_), kKept) << name;
    if (kKept) {
      // The expected list needs no sorting, as each of the odd names comes before "ok.txt" in byte
      // order.
      EXPECT_EQ(FilesIn(out), (std::vector<std::string>{name, "ok.txt"})) << name;
      // Removed so that the next name starts without the folder again.
      fs::remove_all(out);
    } else {
      EXPECT_NE(error_.find("not a plain file name"), std::string::npos) << error_;
      EXPECT_FALSE(fs::exists(out)) << name;
    }
  }
}

#ifndef _WIN32
// A symbolic link in the target, at a name a member reaches through a lead
// byte or at a member's own name, is never written through.
TEST_F(PackTest, MembersNeverLeaveTheFolder) {
  const CodePageScope shiftJis(platform::CodePage::kCp932);
  const fs::path out = scratch_->path() / "out";
  const fs::path outside = scratch_->path() / "outside";
  fs::create_directories(out);
  fs::create_directories(outside);
  // The link is named with the lead byte alone. A system that splits "\x81/x.txt" at the slash
  // would go through it and write x.txt into outside.
  fs::create_directory_symlink(outside, out / "\x81");
  ArchiveBuilder escaping(ArchiveForm::kPlain);
  ASSERT_TRUE(escaping.Add("ok.txt", reinterpret_cast<const std::uint8_t*>("ok"), 2));
  // The builder takes this name under Shift_JIS, so the refusal has to come from the extraction.
  ASSERT_TRUE(escaping.Add("\x81/x.txt", reinterpret_cast<const std::uint8_t*>("bad"), 3));
  Bytes bytes;
  ASSERT_TRUE(escaping.Build(bytes));
  WriteWholeFile(scratch_->path() / "escaping.dat", bytes);
  EXPECT_FALSE(ExtractArchive(scratch_->path() / "escaping.dat", out, note_, error_));
  EXPECT_NE(error_.find("not a plain file name"), std::string::npos) << error_;
  EXPECT_EQ(FilesIn(outside), std::vector<std::string>{});
  // ok.txt is missing although it comes first, because every name is checked before a member is
  // written.
  EXPECT_EQ(FilesIn(out), std::vector<std::string>{"\x81"});

  // One link leads to an existing file and the other to a missing one. Writing through them would
  // change victim.txt or create new.txt. Place looks at the link itself, so the dangling one is
  // moved aside like any other entry.
  WriteWholeFile(outside / "victim.txt", ToBytes("victim"));
  fs::create_symlink(outside / "victim.txt", out / "a.txt");
  fs::create_symlink(outside / "new.txt", out / "b.txt");
  ArchiveBuilder plain(ArchiveForm::kPlain);
  ASSERT_TRUE(plain.Add("a.txt", reinterpret_cast<const std::uint8_t*>("AAA"), 3));
  ASSERT_TRUE(plain.Add("b.txt", reinterpret_cast<const std::uint8_t*>("BBB"), 3));
  ASSERT_TRUE(plain.Build(bytes));
  WriteWholeFile(scratch_->path() / "links.dat", bytes);
  ASSERT_TRUE(ExtractArchive(scratch_->path() / "links.dat", out, note_, error_)) << error_;
  // symlink_status does not follow links, so a link that was left in place would fail here even if
  // it led to a regular file.
  for (const char* name : {"a.txt", "b.txt"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out / name))) << name;
  }
  EXPECT_EQ(ReadWholeFile(out / "a.txt"), ToBytes("AAA"));
  EXPECT_EQ(FilesIn(outside), std::vector<std::string>{"victim.txt"});
  EXPECT_EQ(ReadWholeFile(outside / "victim.txt"), ToBytes("victim"));
}
#endif

// Sparse files: their sizes cost nothing on the disk, and reading them would
// cost gigabytes.
TEST_F(PackTest, OversizedFilesAreRefusedUnread) {
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  // In the last case each file fits in 32 bits, but together they take 4 GiB + 1 byte, so it is
  // the sum that has to be checked.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::uint64_t>> files;
    ArchiveForm form;
  } cases[] = {
      {"a 5 GiB file", {{"huge.bin", 5 * kGiB}}, ArchiveForm::kPlain},
      {"a 5 GiB file, compressed", {{"huge.bin", 5 * kGiB}}, ArchiveForm::kExtended},
      {"two files over 4 GiB together",
       {{"h1.bin", 2 * kGiB + 1}, {"h2.bin", 2 * kGiB}},
       ArchiveForm::kPlain},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that the files of one case do not add to the next.
    const ScratchFolder big("pack-big");
    for (const auto& [name, size] : c.files) {
      WriteWholeFile(big.path() / name, {});
      // Growing the file writes no content, which keeps it sparse where the file system allows
      // that.
      fs::resize_file(big.path() / name, size);
    }
    const fs::path archive = scratch_->path() / "big.dat";
    AllocationWatch watch;
    EXPECT_FALSE(PackFolder(big.path(), archive, c.form, note_, error_)) << c.what;
    EXPECT_LT(watch.Largest(), std::size_t{1} << 20) << c.what;
    EXPECT_FALSE(fs::exists(archive)) << c.what;
    // Cases with a single file are the ones that have a "huge.bin" to scramble.
    if (c.files.size() == 1) {
      EXPECT_FALSE(ScrambleFile(big.path() / "huge.bin", big.path() / "s", error_));
      // 5 * 2^30 = 5368709120: the message gives the real size, so it was not cut to 32 bits on
      // the way.
      EXPECT_NE(error_.find("5368709120 bytes"), std::string::npos) << error_;
      EXPECT_LT(watch.Largest(), std::size_t{1} << 20) << c.what;
    }
  }
}

#ifndef _WIN32
// A file size limit makes every write fail part way, as a full disk does.
TEST_F(PackTest, AFailedWriteKeepsWhatWasThere) {
  // The file has to be larger than the limit set below: 64 blocks are 32 KiB or 64 KiB, depending
  // on the shell's block size.
  WriteWholeFile(src_ / "title.bmp", Picture(300000));
  ASSERT_TRUE(PackFolder(src_, scratch_->path() / "src.dat", ArchiveForm::kPlain, note_, error_));
  WriteWholeFile(scratch_->path() / "old.dat", ToBytes("the older archive"));
  const fs::path out = scratch_->path() / "out";
  WriteWholeFile(out / "title.bmp", ToBytes("the older title"));
  // Going over the limit raises SIGXFSZ, which would kill the tool. Ignoring it, which exec
  // carries over, makes the write return an error that the tool has to handle.
  const std::string limited = "ulimit -f 64 && trap '' XFSZ &&";

  EXPECT_EQ(Run("pack src old.dat", limited), 1);
  EXPECT_NE(Text("stderr.txt").find("cannot write"), std::string::npos) << Text("stderr.txt");
  EXPECT_EQ(ReadWholeFile(scratch_->path() / "old.dat"), ToBytes("the older archive"));
  EXPECT_EQ(Run("extract src.dat out", limited), 1);
  EXPECT_EQ(ReadWholeFile(out / "title.bmp"), ToBytes("the older title"));
  EXPECT_EQ(FilesIn(out), std::vector<std::string>{"title.bmp"});
  EXPECT_EQ(Run("scramble src/title.bmp scrambled", limited), 1);
  // Neither "scrambled" nor a temporary file may be in the list; the two text files are the
  // captured output of Run.
  EXPECT_EQ(FilesIn(scratch_->path()), (std::vector<std::string>{"old.dat", "out", "src", "src.dat",
                                                                 "stderr.txt", "stdout.txt"}));
  // The same commands without the limit succeed: the limit was the cause.
  EXPECT_EQ(Run("extract src.dat out"), 0);
  EXPECT_EQ(ReadWholeFile(out / "title.bmp"), Picture(300000));
}
#endif

#ifndef _WIN32
TEST_F(PackTest, SymbolicLinksAreSkippedNeverFollowed) {
  const fs::path outside = scratch_->path() / "outside";
  WriteWholeFile(outside / "secret", ToBytes("only root may read this"));
  // One link to a file and one to a folder: neither may be followed, and each gets a note of its
  // own.
  fs::create_symlink(outside / "secret", src_ / "x.txt");
  fs::create_directory_symlink(outside, src_ / "linked");
  ASSERT_EQ(Run("pack src"), 0) << Text("stderr.txt");
  const std::string notes = Text("stderr.txt");
  EXPECT_NE(notes.find("dusk-pack: skipping src/x.txt: a symbolic link\n"), std::string::npos)
      << notes;
  EXPECT_NE(notes.find("dusk-pack: skipping src/linked: a symbolic link\n"), std::string::npos)
      << notes;
  const std::string archive = Text("src.dat");
  EXPECT_EQ(archive.find("only root"), std::string::npos);
  EXPECT_EQ(archive.find("x.txt"), std::string::npos);
  // A link that takes a file's place after the listing is refused at the open.
  fs::create_symlink(outside / "secret", scratch_->path() / "link");
  EXPECT_FALSE(ScrambleFile(scratch_->path() / "link", scratch_->path() / "s", error_));
  EXPECT_NE(error_.find("a symbolic link"), std::string::npos) << error_;
  EXPECT_FALSE(fs::exists(scratch_->path() / "s"));
}

// Returns the id of a process that has certainly ended. Waiting for the child matters: until then
// it remains as a zombie and its id still counts as in use.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and the flushing of buffers that the child copied from the test
  // program.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// What a killed run left: its temporary archive, and a staging folder caught
// between the two renames of a member (what it replaced is in old/, and the
// name is empty) and after them (the name holds the new member).
TEST_F(PackTest, RunsClearWhatEndedRunsLeftAndNothingElse) {
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(::getpid());
  const fs::path dir = scratch_->path();
  // Each of these misses one condition for removal: the process still runs, the file belongs to
  // another archive, the random number is missing, or the tail is not made of digits.
  const std::vector<std::string> kept = {"src.dat.tmp-" + running + "-12",
                                         "other.dat.tmp-" + ended + "-12", "src.dat.tmp-" + ended,
                                         "src.dat.tmp-" + ended + "-x"};
  for (const std::string& leaf : kept) WriteWholeFile(dir / leaf, ToBytes("kept"));
  WriteWholeFile(dir / ("src.dat.tmp-" + ended + "-12"), ToBytes("left by a killed run"));
  ASSERT_EQ(Run("pack src"), 0) << Text("stderr.txt");
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {"src", "src.dat", "stderr.txt", "stdout.txt"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn(dir), expected);

  const fs::path out = dir / "out";
  const fs::path staging = out / (".dusk-extract-" + ended + "-7");
  WriteWholeFile(staging / "new" / "title.bmp", ToBytes("part"));
  // Nothing stands at gone.txt in the target, so this file must go back there. For mine.txt the
  // name is taken, so the copy in "old" is dropped with the staging folder.
  WriteWholeFile(staging / "old" / "gone.txt", ToBytes("moved aside"));
  WriteWholeFile(staging / "old" / "mine.txt", ToBytes("replaced"));
  WriteWholeFile(out / "mine.txt", ToBytes("what replaced it"));
  // The id is that of the test program itself, which is running, so the tool has to leave this
  // staging folder alone.
  const std::string live = ".dusk-extract-" + running + "-7";
  fs::create_directories(out / live / "new");
  ASSERT_EQ(Run("extract src.dat out"), 0) << Text("stderr.txt");
  EXPECT_EQ(ReadWholeFile(out / "gone.txt"), ToBytes("moved aside"));
  EXPECT_EQ(ReadWholeFile(out / "mine.txt"), ToBytes("what replaced it"));
  for (const auto& [name, bytes] : files_) EXPECT_EQ(ReadWholeFile(out / name), bytes) << name;
  // The three extra entries are gone.txt, mine.txt and the staging folder of the running process.
  EXPECT_EQ(FilesIn(out).size(), files_.size() + 3);
  EXPECT_TRUE(fs::exists(out / live / "new"));
  EXPECT_FALSE(fs::exists(staging));
}

// The signal comes while the work runs: it waits, the work stops at its next
// step and removes what it made, and the process exits with 128 + the signal.
TEST_F(PackTest, SignalsEndAWriteWithNothingLeft) {
  const fs::path dir = scratch_->path();
  ASSERT_TRUE(PackFolder(src_, dir / "src.dat", ArchiveForm::kPlain, note_, error_)) << error_;
  WriteWholeFile(dir / "out" / "title.bmp", ToBytes("older"));
  // Runs work in a child process where the signal is already waiting. It is blocked before it is
  // raised, so it stays pending until the hold looks for it, and the test does not depend on
  // timing.
  const auto in_child_with_signal = [](int signal, const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, signal);
      ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
      ::raise(signal);
      // The hold's destructor should end the child inside this call; a child that gets past it
      // exits with 0, which fails the comparison below.
      work();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // Into the folder of an older copy, into a folder the run creates, and an
  // archive.
  const std::vector<std::function<void()>> works = {
      [&] { ExtractArchive(dir / "src.dat", dir / "out", note_, error_); },
      [&] { ExtractArchive(dir / "src.dat", dir / "fresh" / "deep", note_, error_); },
      [&] { PackFolder(src_, dir / "new.dat", ArchiveForm::kPlain, note_, error_); },
  };
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (std::size_t i = 0; i < works.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "signal " << signal << ", work " << i);
      // SIGINT gives 130, SIGTERM 143 and SIGHUP 129.
      EXPECT_EQ(in_child_with_signal(signal, works[i]), 128 + signal);
      EXPECT_EQ(FilesIn(dir / "out"), std::vector<std::string>{"title.bmp"});
      EXPECT_EQ(ReadWholeFile(dir / "out" / "title.bmp"), ToBytes("older"));
      // No new.dat, no temporary file and no "fresh": the folders created on the way are removed
      // again, "deep" before its parent.
      EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"out", "src", "src.dat"}));
    }
  }
}
#endif

TEST_F(PackTest, RefusedFoldersLeaveNoArchive) {
  const fs::path archive = scratch_->path() / "x.dat";
#ifndef _WIN32
  // (Windows has no folder where names differ in letter case only.)
  WriteWholeFile(src_ / "TITLE.bmp", ToBytes("clash"));
  EXPECT_FALSE(PackFolder(src_, archive, ArchiveForm::kPlain, note_, error_));
  // The reader ignores letter case, so of "title.bmp" and "TITLE.bmp" one could never be reached.
  EXPECT_NE(error_.find("letter case"), std::string::npos);
  // Removed so that the next refusal has the long name as its cause, not the clash.
  fs::remove(src_ / "TITLE.bmp");
#endif
  // The name has 40 bytes and the field 32.
  WriteWholeFile(src_ / "a-name-that-is-longer-than-the-field.bmp", ToBytes("long"));
  EXPECT_FALSE(PackFolder(src_, archive, ArchiveForm::kPlain, note_, error_));
  EXPECT_FALSE(
      PackFolder(scratch_->path() / "missing", archive, ArchiveForm::kPlain, note_, error_));
  // This folder exists but has no files in it, and that is refused as well.
  EXPECT_FALSE(PackFolder(src_ / "subfolder", archive, ArchiveForm::kPlain, note_, error_));
#ifndef _WIN32
  // A name the system would split where the code page sees one character
  // (on Windows "\\" separates, so no file has such a name).
  WriteWholeFile(src_ / "sub" / "\x95\\.bmp", ToBytes("table"));
  EXPECT_FALSE(PackFolder(src_ / "sub", archive, ArchiveForm::kPlain, note_, error_));
  EXPECT_NE(error_.find("not a name"), std::string::npos) << error_;
#endif
  EXPECT_FALSE(fs::exists(archive));
  // The list would also show a temporary archive that was left behind.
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
  // The second entry starts at 12 + 44, and its size field is 36 bytes further on. Setting the two
  // low bytes raises the size from 5000 to 65535.
  shortStream[12 + 44 + 37] = 0xFF;
  Bytes escaping;
  ArchiveBuilder plain(ArchiveForm::kPlain);
  ASSERT_TRUE(plain.Add("aaaaa", picture.data(), 5));
  ASSERT_TRUE(plain.Build(escaping));
  // The new name has as many bytes as "aaaaa" and starts right after the 12-byte header, so no
  // other field changes.
  std::memcpy(escaping.data() + 12, "../up", 5);
  const Case cases[] = {{"stream ends early", shortStream},
                        {"name leaves the folder", escaping},
                        {"not an archive", ToBytes("kobupack")}};
  for (const Case& c : cases) {
    const fs::path archive = scratch_->path() / "bad.dat";
    WriteWholeFile(archive, c.archive);
    // The folders made on the way go again, too.
    EXPECT_FALSE(ExtractArchive(archive, scratch_->path() / "bad" / "deeper", note_, error_))
        << c.what;
    // "bad" is the parent of the target, so this also checks that the outer of the two folders is
    // taken away.
    EXPECT_FALSE(fs::exists(scratch_->path() / "bad")) << c.what;
    EXPECT_FALSE(fs::exists(scratch_->path() / "up")) << c.what;
  }
}

TEST_F(PackTest, ScrambledFilesReadAsTheirContent) {
  const fs::path file = src_ / "three";
  // Read and write for the owner and read for the group, 0640, is compared after the file has been
  // replaced.
  const fs::perms perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(file, perms);
  // Input and output are the same file, so the content must be read completely before the file is
  // replaced.
  ASSERT_TRUE(ScrambleFile(file, file, error_)) << error_;
#ifndef _WIN32
  // Replacing a file keeps its permissions (Windows has only "read only").
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, perms);
#endif
  Bytes stored = ReadWholeFile(file);
  // Four bytes of marker and three of content.
  ASSERT_EQ(stored.size(), 7u);
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 4), ToBytes("KPK1"));
  EXPECT_EQ(stored[4], ScrambleByte('a'));
  FileImage image;
  ASSERT_EQ(image.Read(file.string()), 0);
  EXPECT_TRUE(image.IsScrambled());
  EXPECT_EQ(Bytes(image.GetContent(), image.GetContent() + 3), ToBytes("abc"));
  // The marker shows that the file is scrambled already; a second pass is refused instead of
  // hiding the content twice.
  EXPECT_FALSE(ScrambleFile(file, src_ / "twice", error_));
  EXPECT_NE(error_.find("already"), std::string::npos);
  ASSERT_TRUE(RestoreFile(file, src_ / "restored", error_)) << error_;
  EXPECT_EQ(ReadWholeFile(src_ / "restored"), ToBytes("abc"));
  // The restored file has no marker, so there is nothing to undo and the command fails.
  EXPECT_FALSE(RestoreFile(src_ / "restored", src_ / "again", error_));
  EXPECT_FALSE(fs::exists(src_ / "twice"));
  EXPECT_FALSE(fs::exists(src_ / "again"));
}

#ifndef _WIN32
// The program itself: exit status and where its messages go.
TEST_F(PackTest, CommandLineFollowsUnixConventions) {
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(Text("stdout.txt").find("usage: dusk-pack"), std::string::npos);
  // A wrong command line exits with 2, while a command that was understood but failed, like the
  // listing of a missing archive below, exits with 1.
  EXPECT_EQ(Run(""), 2);
  EXPECT_EQ(Run("frobnicate"), 2);
  EXPECT_NE(Text("stderr.txt").find("unknown command"), std::string::npos);
  // No archive is named here, so the tool writes to the default one, "src.dat" beside the folder.
  EXPECT_EQ(Run("pack --extended src"), 0);
  EXPECT_TRUE(fs::exists(scratch_->path() / "src.dat"));
  EXPECT_EQ(Run("list src.dat"), 0);
  EXPECT_NE(Text("stdout.txt").find("title.bmp"), std::string::npos);
  EXPECT_EQ(Run("extract src.dat copy"), 0);
  EXPECT_EQ(ReadWholeFile(scratch_->path() / "copy" / "title.bmp"), Picture(20000));
  EXPECT_EQ(Run("list missing.dat"), 1);
  EXPECT_NE(Text("stderr.txt").find("dusk-pack: "), std::string::npos);
  // Errors go to stderr alone, so that output sent on to another program stays free of them.
  EXPECT_EQ(Text("stdout.txt"), "");
}

#endif

}  // namespace
}  // namespace dusk::pack
