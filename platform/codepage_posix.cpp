/*
 * Decides which bytes of a name start a two-byte character. The page comes from the locale's
 * charset unless SetActiveCodePage has forced one, and IsLeadByte then answers for the page it is
 * given.
 */
#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cctype>
#include <string>

#include "platform/codepage.h"

namespace dusk::platform {
namespace {

CodePage ReadLocaleCodePage() {
  // The empty name selects the locale from the environment; the process's current locale is not
  // changed.
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return CodePage::kSingleByte;
  CodePage page = CodePageFromCharset(nl_langinfo_l(CODESET, loc));
  freelocale(loc);
  return page;
}

// -1 means nothing is forced.
std::atomic<int>& Override() {
  static std::atomic<int> value{-1};
  return value;
}

}  // namespace

CodePage CodePageFromCharset(std::string_view charset) {
  std::string name;
  for (char c : charset) {
    // "Shift_JIS" becomes "SHIFTJIS". The unsigned cast keeps toupper defined for bytes from 0x80.
    if (c != '-' && c != '_') name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (name == "SHIFTJIS" || name == "SJIS" || name == "CP932" || name == "WINDOWS31J" ||
      name == "MSKANJI") {
    return CodePage::kCp932;
  }
  return CodePage::kSingleByte;
}

CodePage ActiveCodePage() {
  int forced = Override().load(std::memory_order_relaxed);
  if (forced >= 0) return static_cast<CodePage>(forced);
  // Read once, so later environment changes have no effect.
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
