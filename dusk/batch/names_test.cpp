/*
 * Checks how lists are split into names and how the parts of output names are chosen. Each list in
 * the table goes through both readers, from a string stream by ExtractName and from a temporary
 * file by NameList, and both must give the same names. The other tests cover lists that cannot be
 * opened, the cut that makes a stem, and the order, tints and suffixes of the variants.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "dusk/batch/batch.h"

namespace dusk {
namespace {

using Names = std::vector<std::string>;

Names FromStream(const std::string& list) {
  std::istringstream in(list);
  Names names;
  std::string name;
  while (ExtractName(in, name)) names.push_back(name);
  return names;
}

// Keeps a list on disk for as long as the object lives. The process id keeps test processes apart,
// but two objects in one process would share the path, so only one may exist at a time.
class ListFile {
 public:
  explicit ListFile(const std::string& content) {
    // The unnamed stream is closed at the end of this statement, so the bytes are written out
    // before a reader opens the file.
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~ListFile() { std::filesystem::remove(path_); }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                ("dusk_names_" + std::to_string(::getpid()) + ".lst");
};

Names FromFile(const std::string& list) {
  ListFile file(list);
  NameList reader;
  EXPECT_TRUE(reader.Open(file.Path()));
  Names names;
  std::string name;
  while (reader.Next(name)) names.push_back(name);
  return names;
}

// The stream reader and the list file reader split every list alike.
TEST(NamesTest, SplitOnTheSixWhitespaceBytesOnly) {
  const std::string longName(kMaxNameLength, 'x');
  // One byte over the limit is also what the readers keep of a still longer name, so this serves
  // as input and as expected result.
  const std::string tooLong(kMaxNameLength + 1, 'y');
  // In the last case 65530 spaces leave 6 bytes of the first 65536-byte block, so it ends after
  // "abcdef" and "ghij" must be joined on from the next.
  struct Case {
    std::string list;
    Names names;
  } cases[] = {
      {"", {}},
      {" \t\n\v\f\r", {}},
      {"a.bmp b.bmp\n", {"a.bmp", "b.bmp"}},
      {"\n\n  a.bmp\r\n\r\n\tb.bmp", {"a.bmp", "b.bmp"}},  // blank lines, no final newline
      {"sky", {"sky"}},
      {"a\vb\fc", {"a", "b", "c"}},
      // Bytes 0x80 and above never separate: 0x85 and 0xA0 are spaces elsewhere.
      {"\x82\xA0\x85x.bmp \x93\xFA.bmp", {"\x82\xA0\x85x.bmp", "\x93\xFA.bmp"}},
      {std::string("a\0b c", 5), {std::string("a\0b", 3), "c"}},
      // The longest name passes whole; a longer one keeps one byte more than
      // that, whatever its length, and the names after it still come.
      {longName + " a", {longName, "a"}},
      {tooLong + " a", {tooLong, "a"}},
      {tooLong + std::string(100000, 'y') + "\nb.bmp", {tooLong, "b.bmp"}},
      // Names across the reader's 64 KiB blocks.
      {std::string(65530, ' ') + "abcdefghij k", {"abcdefghij", "k"}},
  };
  for (const Case& c : cases) {
    // Cut short so that a failure does not print a list of 100000 bytes.
    const std::string shown = c.list.substr(0, 40);
    EXPECT_EQ(FromStream(c.list), c.names) << shown;
    EXPECT_EQ(FromFile(c.list), c.names) << shown;
  }
  EXPECT_FALSE(IsNameTooLong(longName));
  EXPECT_TRUE(IsNameTooLong(tooLong));
}

TEST(NamesTest, OnlyARegularFileOpensAsAList) {
  NameList reader;
  std::string name;
  EXPECT_FALSE(reader.Open("dusk_no_such_list.lst"));
  // Next must be callable after a failed Open and simply give no name.
  EXPECT_FALSE(reader.Next(name));
  EXPECT_FALSE(reader.Open(std::filesystem::temp_directory_path().string()));
  EXPECT_FALSE(reader.Next(name));
#ifndef _WIN32
  // An endless device would make a list without end.
  EXPECT_FALSE(reader.Open("/dev/zero"));
  EXPECT_FALSE(reader.Next(name));
#endif
}

// Folders get no special treatment: in "..\\bg\\x.bmp" the first dot is at 0, so the stem is
// empty.
TEST(StemOfTest, CutsAtTheFirstDot) {
  struct Case {
    const char* name;
    const char* stem;
  } cases[] = {
      {"sky", "sky"},     {"a.b.bmp", "a"},         {"..\\bg\\x.bmp", ""},
      {"pic.kbi", "pic"}, {"sub\\x.bmp", "sub\\x"}, {".bmp", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StemOf(c.name), c.stem) << c.name;
}

TEST(VariantTest, OrderTintsAndSuffixes) {
  ASSERT_EQ(kVariants.size(), 3u);
  EXPECT_EQ(kVariants[0].tint.red, 221u);
  EXPECT_EQ(kVariants[0].tint.green, 255u);
  EXPECT_EQ(kVariants[0].tint.blue, 204u);
  EXPECT_EQ(kVariants[1].tint.red, 255u);
  EXPECT_EQ(kVariants[1].tint.green, 204u);
  EXPECT_EQ(kVariants[1].tint.blue, 85u);
  EXPECT_EQ(kVariants[2].tint.red, 102u);
  EXPECT_EQ(kVariants[2].tint.green, 102u);
  EXPECT_EQ(kVariants[2].tint.blue, 204u);
  using platform::CodePage;
  EXPECT_EQ(SuffixFor(kVariants[0], CodePage::kCp932), "_\x92\x8B.bmp");
  EXPECT_EQ(SuffixFor(kVariants[1], CodePage::kCp932), "_\x97\x5B.bmp");
  EXPECT_EQ(SuffixFor(kVariants[2], CodePage::kCp932), "_\x96\xE9.bmp");
  // kSingleByte stands for the pages other than kCp932 here, which all take the UTF-8 bytes.
  EXPECT_EQ(SuffixFor(kVariants[0], CodePage::kSingleByte), "_\xE6\x98\xBC.bmp");  // 昼
  EXPECT_EQ(SuffixFor(kVariants[1], CodePage::kSingleByte), "_\xE5\xA4\x95.bmp");  // 夕
  EXPECT_EQ(SuffixFor(kVariants[2], CodePage::kSingleByte), "_\xE5\xA4\x9C.bmp");  // 夜
}

}  // namespace
}  // namespace dusk
