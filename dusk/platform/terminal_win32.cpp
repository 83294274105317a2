#include <windows.h>

#include "dusk/platform/terminal.h"

namespace dusk::platform {

// A console handle has a console mode; pipes and files have none.
bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace dusk::platform
