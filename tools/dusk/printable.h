// Names as the command prints them in messages and reports: a name is any
// bytes, and control characters sent raw to a terminal would move the
// cursor, clear the screen or retitle the window.
#pragma once

#include <string>
#include <string_view>

namespace dusk::cli {

// name with every control character (C0, DEL, and C1 written in UTF-8) as a
// backslash and three octal digits of each of its bytes, "\033" for ESC, as
// ls -b and git show them; every other byte as it is, so names in UTF-8 or a
// double-byte code page print as before. For people only: --json gives the
// exact bytes.
std::string Printable(std::string_view name);

}  // namespace dusk::cli
