/*
 * Answers lead-byte questions from the system's ANSI code page and its table for page 932. A page
 * forced through the override wins over the system's, which is asked once and kept. The table is
 * built on the first query for kCp932.
 */
#include <windows.h>

#include <array>
#include <atomic>

#include "dusk/platform/codepage.h"

namespace dusk::platform {
namespace {

constexpr UINT kJapanese = 932;

// The system's own lead-byte ranges of code page 932, read once.
class LeadByteTable {
 public:
  LeadByteTable() {
    CPINFO info;
    // On failure the table stays all false, so no byte counts as a lead byte.
    if (!GetCPInfo(kJapanese, &info)) return;
    // Pairs of inclusive bounds, ended by a zero pair.
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
      for (int b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; ++b) lead_[b] = true;
    }
  }
  bool operator[](unsigned char byte) const { return lead_[byte]; }

 private:
  std::array<bool, 256> lead_{};
};

std::atomic<int>& Override() {
  // -1 stands for no override, as the enum's values start at 0.
  static std::atomic<int> value{-1};
  return value;
}

}  // namespace

CodePage ActiveCodePage() {
  int forced = Override().load(std::memory_order_relaxed);
  if (forced >= 0) return static_cast<CodePage>(forced);
  static const CodePage fromSystem =
      GetACP() == kJapanese ? CodePage::kCp932 : CodePage::kSingleByte;
  return fromSystem;
}

void SetActiveCodePage(CodePage page) {
  Override().store(static_cast<int>(page), std::memory_order_relaxed);
}

bool IsLeadByte(CodePage page, unsigned char byte) {
  if (page != CodePage::kCp932) return false;
  static const LeadByteTable table;
  return table[byte];
}

}  // namespace dusk::platform
