/*
 * Maps a character set name to a code page by folding case and dropping "-" and "_", so
 * "Shift_JIS" and "shift-jis" both compare as SHIFTJIS.
 */
#include <cctype>
#include <string>

#include "dusk/platform/codepage.h"

namespace dusk::platform {

CodePage CodePageFromCharset(std::string_view charset) {
  std::string name;
  for (char c : charset) {
    if (c != '-' && c != '_')
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (name == "SHIFTJIS" || name == "SJIS" || name == "CP932" || name == "WINDOWS31J" ||
      name == "MSKANJI") {
    return CodePage::kCp932;
  }
  return CodePage::kSingleByte;
}

}  // namespace dusk::platform
