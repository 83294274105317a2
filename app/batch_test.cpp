#include "app/batch.h"

#include "app/batch_tool_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace dusk {
namespace {

std::vector<std::string> Names(const std::string& list) {
  std::istringstream in(list);
  std::vector<std::string> names;
  std::string name;
  while (ExtractName(in, name)) names.push_back(name);
  return names;
}

TEST(ExtractNameTest, SplitsOnTheSixWhitespaceBytesOnly) {
  using V = std::vector<std::string>;
  struct Case {
    std::string list;
    V names;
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
  };
  for (const Case& c : cases) EXPECT_EQ(Names(c.list), c.names) << c.list;
}

TEST(StemOfTest, CutsAtTheFirstDot) {
  struct Case {
    const char* name;
    const char* stem;
  } cases[] = {
      {"sky", "sky"},
      {"a.b.bmp", "a"},
      {"..\\bg\\x.bmp", ""},
      {"pic.kbi", "pic"},
      {"sub\\x.bmp", "sub\\x"},
      {".bmp", ""},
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
  EXPECT_EQ(SuffixFor(kVariants[0], CodePage::kSingleByte), "_\xE6\x98\xBC.bmp");  // 昼
  EXPECT_EQ(SuffixFor(kVariants[1], CodePage::kSingleByte), "_\xE5\xA4\x95.bmp");  // 夕
  EXPECT_EQ(SuffixFor(kVariants[2], CodePage::kSingleByte), "_\xE5\xA4\x9C.bmp");  // 夜
}

using test_support::BatchToolTest;

TEST_F(BatchToolTest, MissingListWritesNothingAndExitsZero) {
  EXPECT_EQ(Run("", "ignored arguments"), 0);
  EXPECT_TRUE(Outputs().empty());
  EXPECT_EQ(ConsoleBytes(), 0u);
}

TEST_F(BatchToolTest, EmptyOrBlankListWritesNothing) {
  for (const char* list : {"", " \n\t\r\n"}) {
    WriteList(list);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Outputs().empty());
    EXPECT_EQ(ConsoleBytes(), 0u);
  }
}

TEST_F(BatchToolTest, UnreadableListWritesNothing) {
  std::filesystem::create_directory(Work() / kListFileName);  // a folder cannot be read as a list
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ConsoleBytes(), 0u);
}

}  // namespace
}  // namespace dusk
