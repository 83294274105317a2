#include "dusk/batch/ordering.h"

#include <gtest/gtest.h>

#include "dusk/batch/batch.h"

namespace dusk::ordering {
namespace {

TEST(OrderingTest, KeyIsTheFoldedLastComponent) {
  struct Case {
    const char* path;
    const char* key;
  } cases[] = {
      {"a.bmp", "a.bmp"},
      {"Sub\\DIR/A_B.BMP", "a_b.bmp"},
      {"..\\x\\..\\a.bmp", "a.bmp"},
      {"a.bmp. . ", "a.bmp"},  // Windows drops trailing dots and spaces
      {"C:\\pics\\", ""},      // a folder is never a file written or read here
      {"\xE6\x98\xBC.BMP", "\xE6\x98\xBC.bmp"},
  };
  platform::SetActiveCodePage(platform::CodePage::kSingleByte);
  for (const Case& c : cases) EXPECT_EQ(KeyOf(c.path), c.key) << c.path;
  // Under code page 932 a trail byte 0x5C is no separator: 0x95 0x5C is one
  // character of the file name.
  platform::SetActiveCodePage(platform::CodePage::kCp932);
  EXPECT_EQ(KeyOf("dir\\\x95\x5C.bmp"), "\x95\x5C.bmp");
  platform::SetActiveCodePage(platform::CodePage::kSingleByte);
  EXPECT_EQ(KeyOf("dir\\\x95\x5C.bmp"), ".bmp");
}

NameKeys KeysOfName(const std::string& name) {
  const std::string stem(StemOf(name));
  std::vector<std::string> outputs(3);
  for (std::size_t i = 0; i < 3; ++i) {
    outputs[i] = stem + std::string(SuffixFor(kVariants[i], platform::CodePage::kCp932));
  }
  return KeysOf(name, outputs);
}

TEST(OrderingTest, WhichNamesWaitForWhich) {
  platform::SetActiveCodePage(platform::CodePage::kCp932);
  const std::string day = "_\x92\x8B";
  struct Case {
    std::string earlier;
    std::string later;
    bool follows;
  } cases[] = {
      {"a.bmp", "b.bmp", false},
      {"a.bmp", "a.jpg", true},  // the same outputs
      {"x\\a.bmp", "x\\a.png", true},
      {"x\\a.bmp", "y\\a.png", true},       // maybe other files: the rule does not know
      {"a.bmp", "a" + day + ".bmp", true},  // reads an earlier output
      {"a" + day + ".bmp", "a.bmp", true},  // writes an earlier input
      {"A" + day + ".BMP", "a.bmp", true},  // ASCII case does not tell files apart
      {"a.bmp", "a.bmp", true},             // a repeat
      {"a.bmp", "x\\..\\a.bmp", false},     // reads the same file, writes others (stem "x\\")
      {"a.b.bmp", "a.c.bmp", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MustFollow(KeysOfName(c.later), KeysOfName(c.earlier)), c.follows)
        << c.earlier << " then " << c.later;
  }
  platform::SetActiveCodePage(platform::CodePage::kSingleByte);
}

TEST(OrderingTest, ReadingTheSameFileNeedsNoOrder) {
  const std::vector<std::string> none;
  EXPECT_FALSE(MustFollow(KeysOf("p.bmp", {"1.bmp", "2.bmp", "3.bmp"}),
                          KeysOf("P.BMP", {"4.bmp", "5.bmp", "6.bmp"})));
  // A name that is not loaded and writes nothing waits for nothing.
  EXPECT_FALSE(MustFollow(KeysOf("", none), KeysOf("a.bmp", {"a.bmp", "b.bmp", "c.bmp"})));
}

}  // namespace
}  // namespace dusk::ordering
