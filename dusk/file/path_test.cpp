/*
 * Checks path handling with tables of inputs and exact expected strings, mostly under a code page
 * chosen for the test. The same bytes are tried under a double-byte and a single-byte page,
 * because that decides whether 0x5C, 0x2F or 0x41 is a character of its own. Normalizing is tested
 * against a fixed base, so those results do not depend on where the tests run. Only the last test
 * uses the real current folder and the process-wide cache behind it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dusk/file/file.h"
#include "dusk/file/path_internal.h"
#include "dusk/platform/codepage.h"

namespace dusk {
namespace {

using platform::CodePage;

// Runs a test under one code page and puts the previous one back.
class CodePageScope {
 public:
  // before_ is initialized ahead of the constructor body, so it holds the page in force before the
  // switch.
  explicit CodePageScope(CodePage page) : before_(platform::ActiveCodePage()) {
    platform::SetActiveCodePage(page);
  }
  ~CodePageScope() { platform::SetActiveCodePage(before_); }

 private:
  CodePage before_;
};

struct PathCase {
  const char* in;
  const char* out;
};

TEST(NormalizePathTest, ResolvesAgainstTheCurrentFolder) {
  CodePageScope cp(CodePage::kCp932);
  const PathCase cases[] = {
      {"a.bmp", "C:\\work\\a.bmp"},
      {"./a.bmp", "C:\\work\\a.bmp"},
      {".\\a.bmp", "C:\\work\\a.bmp"},
      {"../a.bmp", "C:\\a.bmp"},
      {"../../../a.bmp", "C:\\a.bmp"},
      {"sub/x/a.bmp", "C:\\work\\sub\\x\\a.bmp"},
      {"\\a.bmp", "C:\\work\\a.bmp"},
      {".//.\\a.bmp", "C:\\work\\a.bmp"},
      {"D:/pics/a.bmp", "D:\\pics\\a.bmp"},
      {"D:../a.bmp", "D:..\\a.bmp"},
      {"\\\\srv\\share/a.bmp", "\\\\srv\\share\\a.bmp"},
      // Only leading components are resolved.
      {"a\\..\\b.bmp", "C:\\work\\a\\..\\b.bmp"},
      {"..", "C:\\work\\.."},
      // A name that resolves to nothing names the current folder.
      {"", "C:\\work\\"},
      {"./", "C:\\work\\"},
      {"..\\", "C:\\"},
      // A trail byte 0x5C or 0x2F belongs to its character.
      {"\x95\x5C/a.bmp", "C:\\work\\\x95\x5C\\a.bmp"},
      {"\x81/x", "C:\\work\\\x81/x"},
      {"sub/\x95\x5C", "C:\\work\\sub\\\x95\x5C"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(NormalizePathFrom(c.in, "C:\\work\\"), c.out) << c.in;
  }
}

// On POSIX a leading "/" names the file system root; on Windows it is a
// separator like "\\", and a leading one stays relative to the current folder.
#ifndef _WIN32
TEST(NormalizePathTest, PosixOnlyLeadingSlashNamesTheRoot) {
  CodePageScope cp(CodePage::kCp932);
  // These names count as absolute, so base is not used and only the slashes change.
  const PathCase cases[] = {
      {"/a.bmp", "\\a.bmp"},
      {"/tmp/x/a.bmp", "\\tmp\\x\\a.bmp"},
      {"//srv/share/a.bmp", "\\\\srv\\share\\a.bmp"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(NormalizePathFrom(c.in, "C:\\work\\"), c.out) << c.in;
  }
}
#else
TEST(NormalizePathTest, Win32OnlyLeadingSlashIsASeparator) {
  CodePageScope cp(CodePage::kCp932);
  // Every leading slash is dropped, so the doubled one does not make a server name; only two
  // backslashes do.
  const PathCase cases[] = {
      {"/a.bmp", "C:\\work\\a.bmp"},
      {"/tmp/x/a.bmp", "C:\\work\\tmp\\x\\a.bmp"},
      {"//srv/share/a.bmp", "C:\\work\\srv\\share\\a.bmp"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(NormalizePathFrom(c.in, "C:\\work\\"), c.out) << c.in;
  }
}
#endif

// Takes two inputs of the double-byte test to the opposite result. Here 0x5C after 0x95 is a
// separator of its own, so together with the converted slash two backslashes stand in a row.
TEST(NormalizePathTest, SingleByteCodePageSeesEverySeparator) {
  CodePageScope cp(CodePage::kSingleByte);
  const PathCase cases[] = {
      {"\x95\x5C/a.bmp", "C:\\work\\\x95\\\\a.bmp"},
      {"\x81/x", "C:\\work\\\x81\\x"},
      // UTF-8 names pass whole: no byte of a multi-byte sequence is 0x5C.
      {"写真/夜.bmp", "C:\\work\\写真\\夜.bmp"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(NormalizePathFrom(c.in, "C:\\work\\"), c.out) << c.in;
  }
}

TEST(FolderOfTest, CutsToTheHoldingFolder) {
  CodePageScope cp(CodePage::kCp932);
  const PathCase cases[] = {
      {"C:\\a\\b.bmp", "C:\\a\\"},
      {"C:\\a\\", "C:\\"},
      {"C:\\", "C:\\"},
      {"C:/a/b", "C:/a/"},
      {"b.bmp", "b.bmp\\"},
      {"", ""},
      {"\\\\srv\\share\\x", "\\\\srv\\share\\"},
      {"\\\\srv\\share\\", "\\\\srv\\share\\"},
      {"\\\\srv", "\\\\srv\\"},
      {"\\\\srv\\", "\\\\srv\\"},
      {"\\\\", "\\\\"},
      {"C:\\a\\\x95\x5C", "C:\\a\\"},
      {"C:\\\x95\x5C\\b", "C:\\\x95\x5C\\"},
      {"C:\\a\\b\\\x95", "C:\\a\\"},
  };
  for (const PathCase& c : cases) {
    // FolderOf changes its argument, so each case works on its own copy.
    std::string path = c.in;
    FolderOf(path);
    EXPECT_EQ(path, c.out) << c.in;
  }
}

// Names and extensions share a table because GetExtension searches the result of GetFileName. The
// last two paths have a trail byte 0x5C, which must not split the name.
TEST(FileNameTest, TakesTheLastComponentAndItsExtension) {
  CodePageScope cp(CodePage::kCp932);
  struct Case {
    const char* path;
    const char* name;
    const char* extension;
  } cases[] = {
      {"C:\\a\\b.bmp", "b.bmp", "bmp"},
      {"a.kbi.bmp", "a.kbi.bmp", "bmp"},
      {"dir.x\\name", "name", ""},
      {".hidden", ".hidden", "hidden"},
      {"PIC.KBI", "PIC.KBI", "KBI"},
      {"end.", "end.", ""},
      {"C:\\a/", "", ""},
      {"", "", ""},
      {"x\\\x95\x5C.png", "\x95\x5C.png", "png"},
      {"a.b\\\x95\x5C", "\x95\x5C", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileName(c.path), c.name) << c.path;
    EXPECT_EQ(GetExtension(c.path), c.extension) << c.path;
  }
}

// The first check runs under whatever page is active, which does not matter for plain ASCII.
TEST(ToLowerCaseTest, MapsAsciiLettersOnly) {
  std::string text = "PIC.KBI";
  ToLowerCase(text);
  EXPECT_EQ(text, "pic.kbi");
  {
    // 0x83 0x41 is one character; its second byte is no letter.
    CodePageScope cp(CodePage::kCp932);
    std::string cp932 = "AB\x83\x41Z\xC0";
    ToLowerCase(cp932);
    EXPECT_EQ(cp932, "ab\x83\x41z\xC0");
  }
  // The inner scope has ended by now. Under a single-byte page 0x41 is the letter A, so it becomes
  // 0x61, while 0x83 and 0xC0 stay.
  CodePageScope cp(CodePage::kSingleByte);
  std::string single = "AB\x83\x41Z\xC0";
  ToLowerCase(single);
  EXPECT_EQ(single, "ab\x83\x61z\xC0");
}

// The appended separator is a backslash even after a path written with slashes, but an existing
// final slash is enough.
TEST(CurrentFolderTest, EndsWithOneSeparator) {
  CodePageScope cp(CodePage::kCp932);
  const PathCase cases[] = {
      {"C:\\work", "C:\\work\\"},         {"C:\\", "C:\\"}, {"/", "/"}, {"/home/u", "/home/u\\"},
      {"C:\\\x95\x5C", "C:\\\x95\x5C\\"}, {"", ""},
  };
  for (const PathCase& c : cases) EXPECT_EQ(FolderWithSeparator(c.in), c.out) << c.in;
}

// The cache lives as long as the process, so this holds only if the directory has not changed
// between the first GetCurrentFolder call and this test.
TEST(CurrentFolderTest, IsTakenOnceFromTheSystem) {
  std::string first = GetCurrentFolder();
  std::string expected = std::filesystem::current_path().string();
  // The root already ends with a separator and gets no second one.
  if (expected != "/") expected += '\\';
  EXPECT_EQ(first, expected);

  std::filesystem::path before = std::filesystem::current_path();
  // Moves the whole process, so a folder asked for anew would normally differ from the cached one.
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::string later = GetCurrentFolder();
  std::string normalized = NormalizePath("a.bmp");
  // The directory is put back before the results are compared, so a failed expectation does not
  // leave later tests elsewhere.
  std::filesystem::current_path(before);
  EXPECT_EQ(later, first);
  EXPECT_EQ(normalized, NormalizePathFrom("a.bmp", first));
}

}  // namespace
}  // namespace dusk
