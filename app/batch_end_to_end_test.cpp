// The batch tool end to end: real inputs in a folder, the exact bytes of
// every output file, computed here from the gray, tint and bitmap rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/batch_tool_fixture.h"

namespace dusk {
namespace {

using test_support::Archive;
using test_support::BatchToolTest;
using test_support::Bmp24;
using test_support::ExpectedVariants;
using test_support::Kbi;
using test_support::Pattern;
using test_support::Picture;
using test_support::WithoutAlpha;

#ifdef _WIN32
// Windows always writes the code page 932 suffixes.
const std::string kDay = "_\x92\x8B.bmp";
const std::string kEvening = "_\x97\x5B.bmp";
const std::string kNight = "_\x96\xE9.bmp";
#else
// The UTF-8 suffixes, used under every locale that is not Shift_JIS.
const std::string kDay = "_\xE6\x98\xBC.bmp";
const std::string kEvening = "_\xE5\xA4\x95.bmp";
const std::string kNight = "_\xE5\xA4\x9C.bmp";
#endif

// Outputs() lists names in byte order, which differs between the suffix
// encodings.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class BatchEndToEndTest : public BatchToolTest {
 protected:
  void ExpectVariants(const std::string& stem, const Picture& source) {
    std::vector<std::string> expected = ExpectedVariants(source);
    const std::string* suffixes[] = {&kDay, &kEvening, &kNight};
    for (int i = 0; i < 3; ++i) {
      std::string bytes = ReadFile(stem + *suffixes[i]);
      ASSERT_EQ(bytes.size(), 921654u) << stem + *suffixes[i];
      EXPECT_TRUE(bytes == expected[i]) << "bytes differ in " << stem + *suffixes[i];
    }
  }
  Picture Black() { return Picture{1, 1, {0}}; }
};

TEST_F(BatchEndToEndTest, BitmapSmallerThanTheCanvasSitsTopLeftOnBlack) {
  Picture p = WithoutAlpha(Pattern(5, 3));
  WriteFile("small.bmp", Bmp24(p));
  WriteList("small.bmp\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ConsoleBytes(), 0u);
  EXPECT_EQ(Outputs({"small.bmp"}), Sorted({"small" + kEvening, "small" + kNight, "small" + kDay}));
  ExpectVariants("small", p);
}

TEST_F(BatchEndToEndTest, BitmapLargerThanTheCanvasIsCut) {
  Picture p = WithoutAlpha(Pattern(700, 500, 7));
  WriteFile("big.bmp", Bmp24(p));
  WriteList("big.bmp");
  EXPECT_EQ(Run(), 0);
  ExpectVariants("big", p);
}

TEST_F(BatchEndToEndTest, WhiteAndRedPixelsGiveTheDocumentedValues) {
  Picture p{2, 1, {0xFFFFFF, 0xFF0000}};
  WriteFile("wr.bmp", Bmp24(p));
  WriteList("wr.bmp");
  EXPECT_EQ(Run(), 0);
  // The last file row is canvas row 0: blue, green, red per pixel.
  auto firstPixels = [&](const std::string& name) {
    std::string bytes = ReadFile(name);
    std::vector<int> row;
    for (unsigned char c : bytes.substr(54 + 479 * 1920, 6)) row.push_back(c);
    return row;
  };
  auto bgr = [](int r, int g, int b) { return std::vector<int>{b, g, r}; };
  auto pair = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  EXPECT_EQ(firstPixels("wr" + kDay), pair(bgr(220, 254, 203), bgr(73, 84, 67)));
  EXPECT_EQ(firstPixels("wr" + kEvening), pair(bgr(254, 203, 84), bgr(84, 67, 28)));
  EXPECT_EQ(firstPixels("wr" + kNight), pair(bgr(101, 101, 203), bgr(33, 33, 67)));
}

TEST_F(BatchEndToEndTest, KbiRawCompressedAndInsideAnArchive) {
  // Alpha bytes are set; they play no part in the outputs.
  Picture p = Pattern(9, 7, 11);
  WriteFile("raw.kbi", Kbi(p, false));
  WriteFile("packed.kbi", Kbi(p, true));
  // inner.kbi is not in sub/, so the archive sub.dat that stands for the
  // folder is searched; the outputs go to sub/.
  std::filesystem::create_directory(Work() / "sub");
  WriteFile("sub.dat", Archive("INNER.kbi", Kbi(p, true)));
  WriteList("raw.kbi packed.kbi sub\\inner.kbi");
  EXPECT_EQ(Run(), 0);
  ExpectVariants("raw", p);
  ExpectVariants("packed", p);
  ExpectVariants("sub/inner", p);
}

TEST_F(BatchEndToEndTest, MissingPictureGivesThreeBlackFiles) {
  WriteList("missing.bmp");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Outputs().size(), 3u);
  ExpectVariants("missing", Black());
}

TEST_F(BatchEndToEndTest, NamesAndStems) {
  Picture p = WithoutAlpha(Pattern(4, 4, 3));
  WriteFile("a.b.bmp", Bmp24(p));
  std::filesystem::create_directories(dir_ / "bg");
  std::ofstream(dir_ / "bg" / "x.bmp", std::ios::binary) << Bmp24(p);
  // Two names on a line, a blank line, a name written with Windows
  // separators, no newline after the last name.
  WriteList("a.b.bmp sky\n\n..\\bg\\x.bmp");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Outputs({"a.b.bmp"}),
            Sorted({kEvening, kNight, kDay, "a" + kEvening, "a" + kNight, "a" + kDay,
                    "sky" + kEvening, "sky" + kNight, "sky" + kDay}));
  ExpectVariants("a", p);
  ExpectVariants("sky", Black());
  ExpectVariants("", p);  // ..\bg\x.bmp has the empty stem and was found in ../bg
}

#ifndef _WIN32
TEST_F(BatchEndToEndTest, PosixOnlyShiftJisLocaleWritesCodePage932Suffixes) {
  std::filesystem::path locales = dir_ / "locales";
  std::filesystem::create_directories(locales);
  std::string make = "localedef --no-warnings=ascii -f SHIFT_JIS -i ja_JP '" +
                     (locales / "ja_JP.SJIS").string() + "' >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no Shift_JIS locale can be built here";
  WriteList("sky");
  EXPECT_EQ(Run("LOCPATH='" + locales.string() + "' LC_ALL=ja_JP.SJIS"), 0);
  EXPECT_EQ(Outputs(),
            (std::vector<std::string>{"sky_\x92\x8B.bmp", "sky_\x96\xE9.bmp", "sky_\x97\x5B.bmp"}));
}
#endif

TEST_F(BatchEndToEndTest, UnwritableOutputDoesNotStopTheRun) {
  Picture p = WithoutAlpha(Pattern(3, 3, 5));
  WriteFile("p.bmp", Bmp24(p));
  // A folder where the day file should go cannot be written as a file.
  std::filesystem::create_directory(Work() / test_support::FromAnsi("p" + kDay));
  WriteList("p.bmp\nq.bmp");
  EXPECT_EQ(Run(), 0);
  std::string evening = ReadFile("p" + kEvening);
  EXPECT_EQ(evening, ExpectedVariants(p)[1]);
  EXPECT_EQ(Outputs({"p.bmp", "p" + kDay}).size(), 5u);  // p evening, night and q's three
}

}  // namespace
}  // namespace dusk
