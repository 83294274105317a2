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

// tmpfile() of the C runtime would go to the root of the drive, which a
// user may not write: a named file in the user's folder of temporary files,
// removed by the runtime when closed (D) and kept in memory where it can be
// (T).
std::FILE* OpenScratchFile() {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"dsk", 0, name) == 0) {
    return nullptr;
  }
  std::FILE* file = _wfopen(name, L"w+bTD");
  if (file == nullptr) DeleteFileW(name);
  return file;
}

void StandardInputAsBytes() { _setmode(_fileno(stdin), _O_BINARY); }

InterruptWatch::InterruptWatch() { SetConsoleCtrlHandler(OnControl, TRUE); }

InterruptWatch::~InterruptWatch() { SetConsoleCtrlHandler(OnControl, FALSE); }

bool InterruptWatch::Requested() { return interrupted.load(); }

}  // namespace dusk::cli
