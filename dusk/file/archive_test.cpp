/*
 * Builds archives in memory, writes them as pack.dat in the current directory and checks what
 * FileImage::Read returns for names under pack, from intact archives and from ones with single
 * fields damaged. The read tests take their archives from ArchiveBuilder, so a separate test
 * compares the builder's output with bytes put together by hand. Files on disk win over the
 * archive, which is why the fixture clears away both pack.dat and the folder pack after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/file/path_internal.h"
#include "dusk/platform/codepage.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ToBytes;
using testing::WriteWholeFile;

struct Member {
  std::string name;
  Bytes content;
};

// A refused member or failed build is reported without stopping the test, and the archive is
// returned as far as it got.
Bytes BuildArchive(ArchiveForm form, const std::vector<Member>& members) {
  ArchiveBuilder builder(form);
  for (const Member& m : members) {
    EXPECT_TRUE(builder.Add(m.name, m.content.data(), static_cast<std::uint32_t>(m.content.size())))
        << m.name;
  }
  Bytes archive;
  EXPECT_TRUE(builder.Build(archive));
  return archive;
}

// Overwrites a directory field in place; the four bytes from at must already exist.
void StoreLe32(Bytes& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Repeats a five-byte pattern and raises its letters by 1 every 700 bytes, so byte 0 is 'a' and
// byte 700 is 'b'. The repeats lie close together, so LZSS finds long references and the stored
// form is much smaller.
Bytes Compressible(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>("abcab"[i % 5] + i / 700);
  return bytes;
}

Bytes Content(const FileImage& image) {
  return Bytes(image.GetContent(), image.GetContent() + image.GetContentSize());
}

const ArchiveForm kForms[] = {ArchiveForm::kPlain, ArchiveForm::kExtended};

class ArchiveReadTest : public ::testing::Test {
 protected:
  // The archive that stands for the folder work/pack.
  void Install(const Bytes& archive) { WriteWholeFile(fs::current_path() / "pack.dat", archive); }
  // Removing a path that does not exist is no error, so this may also be called in the middle of a
  // test.
  void TearDown() override {
    fs::remove(fs::current_path() / "pack.dat");
    fs::remove_all(fs::current_path() / "pack");
  }
  // Reused for many reads within a test, so each Read also has to replace what the one before left
  // behind.
  FileImage image_;
};

// Only the member name is put in lower case; the drive letter in the archive's path stays a
// capital. A file directly under a root gets an archive named after the root itself, as in
// "C:.dat".
TEST(ArchiveLookupNamesTest, NamesTheFolderArchiveAndTheMember) {
  struct Case {
    const char* path;
    const char* archive;
    const char* member;
  } cases[] = {
      {"C:\\game\\bg\\title.bmp", "C:\\game\\bg.dat", "title.bmp"},
      {"C:\\game\\bg\\Title.BMP", "C:\\game\\bg.dat", "title.bmp"},
      {"C:\\a.bmp", "C:.dat", "a.bmp"},
      {"\\\\srv\\share\\a.bmp", "\\\\srv\\share.dat", "a.bmp"},
      {"\\tmp\\x\\a.kbi", "\\tmp\\x.dat", "a.kbi"},
      {"\\a.bmp", "\\.dat", "a.bmp"},
  };
  for (const Case& c : cases) {
    std::string archive, member;
    ArchiveLookupNames(c.path, archive, member);
    EXPECT_EQ(archive, c.archive) << c.path;
    EXPECT_EQ(member, c.member) << c.path;
  }
}

TEST_F(ArchiveReadTest, DiskComesFirstThenTheArchive) {
  for (ArchiveForm form : kForms) {
    Install(BuildArchive(form, {{"title.bmp", ToBytes("from archive")}}));
    // The same name holds different content on disk and in the archive, so the content shows which
    // of the two was read.
    WriteWholeFile(fs::current_path() / "pack" / "title.bmp", ToBytes("from disk"));
    ASSERT_EQ(image_.Read("pack\\title.bmp"), 0);
    EXPECT_EQ(Content(image_), ToBytes("from disk"));
    fs::remove(fs::current_path() / "pack" / "title.bmp");
    ASSERT_EQ(image_.Read("pack\\title.bmp"), 0);
    EXPECT_EQ(Content(image_), ToBytes("from archive"));
    // The 0 byte that follows the content must be there for archive members as well.
    EXPECT_EQ(image_.GetContent()[image_.GetContentSize()], 0);
    ASSERT_EQ(image_.Read((fs::current_path() / "pack/title.bmp").string()), 0);
    EXPECT_EQ(Content(image_), ToBytes("from archive"));
  }
}

TEST_F(ArchiveReadTest, MatchesNamesWithoutLetterCaseAndTakesTheFirst) {
  const platform::CodePage before = platform::ActiveCodePage();
  // Must come before the archives are built, because the builder checks names in the active code
  // page. The second byte of 95 5C is the code of a backslash, and only as part of a double-byte
  // character is it not taken for a separator.
  platform::SetActiveCodePage(platform::CodePage::kCp932);
  for (ArchiveForm form : kForms) {
    Install(BuildArchive(form, {{"title.bmp", ToBytes("lower")},
                                {"TITLE.KBI", ToBytes("upper")},
                                {"Title.bmp", ToBytes("second")},
                                {"\x95\x5C.bmp", ToBytes("double-byte")}}));
    const std::pair<const char*, const char*> cases[] = {
        {"pack/Title.BMP", "lower"},
        {"pack/title.bmp", "lower"},
        {"pack/title.kbi", "upper"},
        {"pack/\x95\x5C.BMP", "double-byte"},
    };
    for (const auto& [name, content] : cases) {
      ASSERT_EQ(image_.Read(name), 0) << name;
      EXPECT_EQ(Content(image_), ToBytes(content)) << name;
      // The extension comes from the name asked for, not from the member: "pack/Title.BMP" finds
      // title.bmp and still reports "BMP".
      EXPECT_EQ(image_.GetExtension(), GetExtension(name));
    }
    // A name that is only the beginning of a member's name, or that runs on past it, must not
    // match.
    EXPECT_EQ(image_.Read("pack/title"), 1);
    EXPECT_EQ(image_.Read("pack/title.bmp.x"), 1);
    EXPECT_EQ(image_.GetContent(), nullptr);
  }
  platform::SetActiveCodePage(before);
}

TEST_F(ArchiveReadTest, ExtendedMembersAreDecompressedOnlyWhenStoredSmaller) {
  const Bytes big = Compressible(5000);
  // As input, these 4 bytes would take one flag byte and 4 literals, 5 in all. That is not
  // smaller, so they are stored as they are, and a reader that decompressed them by mistake would
  // return something else.
  const Bytes stream = {0x01, 'A', 0xEE, 0xF3};  // would decode to AAAAAAA
  const Bytes archive =
      BuildArchive(ArchiveForm::kExtended, {{"big.kbi", big}, {"raw.bin", stream}, {"empty", {}}});
  // The directory says which members were compressed.
  ArchiveForm form;
  std::vector<ArchiveEntry> entries;
  ASSERT_TRUE(ParseArchiveDirectory(archive.data(), archive.size(), form, entries));
  ASSERT_EQ(entries.size(), 3u);
  // Makes sure that the member really was compressed; otherwise the read below would not reach the
  // decoder.
  EXPECT_LT(entries[0].stored, entries[0].size);
  EXPECT_EQ(entries[1].stored, entries[1].size);
  Install(archive);
  ASSERT_EQ(image_.Read("pack/big.kbi"), 0);
  EXPECT_EQ(Content(image_), big);
  ASSERT_EQ(image_.Read("pack/raw.bin"), 0);
  EXPECT_EQ(Content(image_), stream);
  ASSERT_EQ(image_.Read("pack/empty"), 0);
  EXPECT_EQ(image_.GetContentSize(), 0u);

  // A plain member is never decompressed, whatever its bytes.
  Install(BuildArchive(ArchiveForm::kPlain, {{"raw.bin", stream}}));
  ASSERT_EQ(image_.Read("pack/raw.bin"), 0);
  EXPECT_EQ(Content(image_), stream);
}

TEST_F(ArchiveReadTest, ScrambledMembersAreRestored) {
  Bytes scrambled(kScrambleMarker, kScrambleMarker + 4);
  Bytes plain = Compressible(3000);
  // 0x61 becomes 0x16 when its halves are exchanged, and 0xB3 after the exclusive-or with 0xA5.
  // Equal bytes stay equal, so the content still compresses in the extended form, and Read has to
  // decompress before it restores.
  for (std::uint8_t b : plain) scrambled.push_back(ScrambleByte(b));
  for (ArchiveForm form : kForms) {
    // The second member is the marker alone: it counts as scrambled, with content of 0 bytes.
    Install(BuildArchive(form, {{"s.bmp", scrambled}, {"m.bmp", ToBytes("KPK1")}}));
    ASSERT_EQ(image_.Read("pack/s.bmp"), 0);
    EXPECT_TRUE(image_.IsScrambled());
    EXPECT_EQ(Content(image_), plain);
    EXPECT_EQ(image_.GetContent()[image_.GetContentSize()], 0);
    ASSERT_EQ(image_.Read("pack/m.bmp"), 0);
    EXPECT_TRUE(image_.IsScrambled());
    EXPECT_EQ(image_.GetContentSize(), 0u);
  }
}

// Damage done to a good archive of one member, and the result it gives.
struct Damage {
  const char* what;
  // A plain function pointer is enough because the lambdas capture nothing.
  void (*apply)(Bytes&);
  std::int32_t result;
};

// The result tells the kinds of damage apart. When the directory cannot lead to the member, it is
// 1; when the member's data is not all there, it is 4. A size of 0xFFFFFFFF gives 3, since the
// block also needs its 0 byte and the limit is 2^32 - 2.
TEST_F(ArchiveReadTest, DamagedArchivesFailCleanly) {
  // Plain: header 12, entry 40, data at 52. Extended: entry 44, data at 56.
  const Damage plainCases[] = {
      {"no archive", [](Bytes& a) { a.clear(); }, 1},
      {"short magic", [](Bytes& a) { a.resize(5); }, 1},
      {"wrong magic", [](Bytes& a) { a[7] = 'K'; }, 1},
      {"count cut", [](Bytes& a) { a.resize(10); }, 1},
      {"count 0", [](Bytes& a) { StoreLe32(a, 8, 0); }, 1},
      {"directory cut", [](Bytes& a) { a.resize(40); }, 1},
      {"search runs past the directory",
       [](Bytes& a) {
         // Claims a second entry, which would begin at 52, where only 5 bytes are left. Renaming
         // the first entry makes the search go on to it.
         StoreLe32(a, 8, 2);
         a[12] = 'b';
       },
       1},
      {"offset past the end", [](Bytes& a) { StoreLe32(a, 44, 1000); }, 1},
      {"offset near 4 GiB", [](Bytes& a) { StoreLe32(a, 44, 0xFFFFFFF0u); }, 1},
      {"size past the end", [](Bytes& a) { StoreLe32(a, 48, 6); }, 4},
      {"data cut", [](Bytes& a) { a.pop_back(); }, 4},
      {"size without a block", [](Bytes& a) { StoreLe32(a, 48, 0xFFFFFFFFu); }, 3},
      {"name field without 0", [](Bytes& a) { std::memset(a.data() + 12, 'x', 32); }, 1},
  };
  for (const Damage& d : plainCases) {
    Bytes archive = BuildArchive(ArchiveForm::kPlain, {{"a.bmp", ToBytes("12345")}});
    // 12 + 40 + 5. The cases change fields at fixed positions, so a different layout has to stop
    // the test here.
    ASSERT_EQ(archive.size(), 57u);
    d.apply(archive);
    // The first case is recognized by its text and leaves pack.dat missing, so the two strings
    // must stay the same.
    if (std::string(d.what) != "no archive") Install(archive);
    EXPECT_EQ(image_.Read("pack/a.bmp"), d.result) << d.what;
    EXPECT_EQ(image_.GetContent(), nullptr) << d.what;
    EXPECT_EQ(image_.GetContentSize(), 0u) << d.what;
    // Removes this case's pack.dat before the next one.
    TearDown();
  }
  const Damage extendedCases[] = {
      {"stored past the end",
       [](Bytes& a) { StoreLe32(a, 52, static_cast<std::uint32_t>(a.size())); }, 4},
      {"stream ends early", [](Bytes& a) { StoreLe32(a, 48, 5000); }, 4},
      {"more than nine times the stream", [](Bytes& a) { StoreLe32(a, 48, 0x7FFFFFFF); }, 4},
      {"stream cut", [](Bytes& a) { StoreLe32(a, 52, 3); }, 4},
  };
  for (const Damage& d : extendedCases) {
    // Long enough to be stored compressed, so the size at 48 and the stored size at 52 differ and
    // Read has to decode. A two-byte reference gives at most 18 bytes, which is where the limit of
    // nine times the stream comes from.
    Bytes archive = BuildArchive(ArchiveForm::kExtended, {{"a.bmp", Compressible(1000)}});
    d.apply(archive);
    Install(archive);
    EXPECT_EQ(image_.Read("pack/a.bmp"), d.result) << d.what;
    EXPECT_EQ(image_.GetContent(), nullptr) << d.what;
  }
}

TEST(ArchiveFormatTest, PlainArchiveOfOneMemberIsLaidOutAsDocumented) {
  const Bytes archive = BuildArchive(ArchiveForm::kPlain, {{"a.bmp", ToBytes("12345")}});
  Bytes expected = ToBytes("kobupack");
  expected.insert(expected.end(), {1, 0, 0, 0});
  Bytes name(32, 0);
  std::memcpy(name.data(), "a.bmp", 5);
  expected.insert(expected.end(), name.begin(), name.end());
  // The data begins at 12 + 32 + 4 + 4 = 52, and the member has 5 bytes.
  expected.insert(expected.end(), {52, 0, 0, 0, 5, 0, 0, 0});
  const Bytes data = ToBytes("12345");
  expected.insert(expected.end(), data.begin(), data.end());
  EXPECT_EQ(archive, expected);
}

TEST(ArchiveFormatTest, BuilderRefusesNamesTheReaderCannotFind) {
  ArchiveBuilder builder(ArchiveForm::kPlain);
  const std::uint8_t byte = 0;
  for (std::string_view bad :
       {"", ".", "..", "a/b", "a\\b", "c:x", "0123456789012345678901234567890123"}) {
    EXPECT_FALSE(builder.Add(bad, &byte, 1)) << bad;
  }
  // The length is given because a view made from the literal alone would end at the 0 byte and be
  // the valid name "a".
  EXPECT_FALSE(builder.Add(std::string_view("a\0b", 3), &byte, 1));
  EXPECT_TRUE(builder.Add("0123456789012345678901234567890", &byte, 1));  // 31 bytes
}

TEST(ArchiveFormatTest, ParserRejectsWhatTheReaderRejects) {
  Bytes good =
      BuildArchive(ArchiveForm::kExtended, {{"a", Compressible(100)}, {"b", ToBytes("xy")}});
  ArchiveForm form;
  std::vector<ArchiveEntry> entries;
  ASSERT_TRUE(ParseArchiveDirectory(good.data(), good.size(), form, entries));
  EXPECT_EQ(form, ArchiveForm::kExtended);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].name, "b");
  EXPECT_EQ(entries[1].size, 2u);
  // The last member ends exactly at the archive's end, so one byte less puts its data outside. The
  // entries left from the successful call must be gone afterwards.
  EXPECT_FALSE(ParseArchiveDirectory(good.data(), good.size() - 1, form, entries));
  EXPECT_TRUE(entries.empty());
  // One byte short of the 12-byte header.
  EXPECT_FALSE(ParseArchiveDirectory(good.data(), 11, form, entries));
  // The magic is compared with letter case.
  good[0] = 'K';
  EXPECT_FALSE(ParseArchiveDirectory(good.data(), good.size(), form, entries));
}

}  // namespace
}  // namespace dusk
