#include <langinfo.h>
#include <locale.h>

#include <atomic>

#include "dusk/platform/codepage.h"

namespace dusk::platform {
namespace {

// Switches LC_CTYPE to the environment's locale just long enough to read its
// character set, then restores the process's own, so the C library's
// character functions keep behaving as the program set them. (newlocale would
// avoid the switch, but glibc leaks a little of every locale it loads that way.)
CodePage ReadLocaleCodePage() {
  const char* current = setlocale(LC_CTYPE, nullptr);
  std::string saved = current ? current : "C";
  CodePage page = CodePage::kSingleByte;
  if (setlocale(LC_CTYPE, "") != nullptr) page = CodePageFromCharset(nl_langinfo(CODESET));
  setlocale(LC_CTYPE, saved.c_str());
  return page;
}

std::atomic<int>& Override() {
  static std::atomic<int> value{-1};
  return value;
}

}  // namespace

CodePage ActiveCodePage() {
  int forced = Override().load(std::memory_order_relaxed);
  if (forced >= 0) return static_cast<CodePage>(forced);
  static const CodePage fromLocale = ReadLocaleCodePage();
  return fromLocale;
}

void SetActiveCodePage(CodePage page) {
  Override().store(static_cast<int>(page), std::memory_order_relaxed);
}

bool IsLeadByte(CodePage page, unsigned char byte) {
  if (page != CodePage::kCp932) return false;
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace dusk::platform
