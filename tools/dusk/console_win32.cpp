#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "tools/dusk/console.h"

namespace dusk::cli {
namespace {

std::atomic<bool> interrupted{false};

// Called on a thread of its own. The first Ctrl-C is taken; after it the
// system's handler ends the process.
BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  return interrupted.exchange(true) ? FALSE : TRUE;
}

}  // namespace

int TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) != 0) {
    return info.srWindow.Right - info.srWindow.Left + 1;
  }
  return 80;
}

void StandardInputAsBytes() { _setmode(_fileno(stdin), _O_BINARY); }

InterruptWatch::InterruptWatch() { SetConsoleCtrlHandler(OnControl, TRUE); }

InterruptWatch::~InterruptWatch() { SetConsoleCtrlHandler(OnControl, FALSE); }

bool InterruptWatch::Requested() { return interrupted.load(); }

}  // namespace dusk::cli
