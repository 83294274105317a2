/// \file
/// The "ANSI code page" of the process: which bytes lead a double-byte
/// character. On POSIX it follows the character set of the user's locale, read
/// once: Shift_JIS (and its aliases CP932, Windows-31J) has the code page 932
/// lead bytes 0x81-0x9F and 0xE0-0xFC; every other character set, UTF-8
/// included, has none, so multi-byte UTF-8 names pass through whole. On Windows
/// it is the system's ANSI code page, 932 or another (taken as single-byte),
/// and the lead bytes come from the system's table of code page 932.
#pragma once

#include <string_view>

namespace dusk::platform {

/// The code pages the path handling tells apart.
enum class CodePage {
  kSingleByte,  ///< No lead bytes (UTF-8 and every non-Japanese set).
  kCp932,       ///< Japanese Shift_JIS: lead bytes 0x81-0x9F and 0xE0-0xFC.
};

/// The character set named by a locale's CODESET, e.g. "UTF-8" or "SHIFT_JIS".
[[nodiscard]] CodePage CodePageFromCharset(std::string_view charset);

/// The active code page; the first call reads the locale of the environment
/// (LC_ALL, LC_CTYPE, LANG), and the process keeps its own locale; on Windows
/// it reads the ANSI code page.
[[nodiscard]] CodePage ActiveCodePage();

/// Overrides the active code page, for tests and for programs that know
/// better; call it before other threads start.
void SetActiveCodePage(CodePage page);

/// Whether \p byte begins a double-byte character in \p page.
[[nodiscard]] bool IsLeadByte(CodePage page, unsigned char byte);
/// Whether \p byte begins a double-byte character in the active code page.
[[nodiscard]] inline bool IsLeadByte(unsigned char byte) {
  return IsLeadByte(ActiveCodePage(), byte);
}

}  // namespace dusk::platform
