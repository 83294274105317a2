/*
 * Tests how charset names choose a code page, which bytes lead a two-byte character in it, and how
 * an explicit setting governs the one-argument IsLeadByte. On x86 it also checks the processor
 * feature query.
 */
#include <gtest/gtest.h>

#include "dusk/platform/codepage.h"
#include "dusk/platform/cpu.h"

namespace dusk::platform {
namespace {

// Two spellings differing only in case must give the same page. EUC-JP has multibyte characters
// too, yet is expected to map to kSingleByte.
TEST(CodePageTest, CharsetNamesMapToCodePages) {
  struct Case {
    const char* charset;
    CodePage page;
  } cases[] = {
      {"SHIFT_JIS", CodePage::kCp932},
      {"Shift_JIS", CodePage::kCp932},
      {"SJIS", CodePage::kCp932},
      {"CP932", CodePage::kCp932},
      {"WINDOWS-31J", CodePage::kCp932},
      {"UTF-8", CodePage::kSingleByte},
      {"ANSI_X3.4-1968", CodePage::kSingleByte},
      {"EUC-JP", CodePage::kSingleByte},
      {"", CodePage::kSingleByte},
  };
  for (const Case& c : cases) EXPECT_EQ(CodePageFromCharset(c.charset), c.page) << c.charset;
}

TEST(CodePageTest, LeadBytesOfCodePage932) {
  for (int b = 0; b < 256; ++b) {
    // The gap from 0xA0 to 0xDF holds the single-byte katakana, so 0xB1 must not count as a lead
    // byte.
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(IsLeadByte(CodePage::kCp932, static_cast<unsigned char>(b)), lead) << b;
    EXPECT_FALSE(IsLeadByte(CodePage::kSingleByte, static_cast<unsigned char>(b))) << b;
  }
}

TEST(CodePageTest, OverrideWinsOverTheLocale) {
  // Kept so that the override does not leak into tests that run later.
  CodePage before = ActiveCodePage();
  SetActiveCodePage(CodePage::kCp932);
  EXPECT_TRUE(IsLeadByte(0x81));
  SetActiveCodePage(CodePage::kSingleByte);
  EXPECT_FALSE(IsLeadByte(0x81));
  SetActiveCodePage(before);
}

#if defined(__i386__) || defined(__x86_64__)
TEST(CpuTest, X86ProcessorsReportCpuidAndMmx) {
  CpuFeatures f = ReadCpuFeatures();
  EXPECT_TRUE(f.hasCpuid);
  EXPECT_NE(f.edx & 0x800000u, 0u);  // every x86-64 processor has MMX
}
#endif

}  // namespace
}  // namespace dusk::platform
