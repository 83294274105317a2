// What the dusk command needs of the terminal, of Ctrl-C and of temporary
// files, one file per platform (console_posix.cpp, console_win32.cpp).
#pragma once

#include <cstdio>

namespace dusk::cli {

// The columns of the terminal standard error shows on; 80 when it cannot be told.
int TerminalColumns();

// Reads standard input as bytes: no line ends or end-of-file characters
// translated, so that NUL-separated lists pass whole.
void StandardInputAsBytes();

// A file opened for reading and writing that no other program sees by name
// and that the system removes when it is closed or the process ends; null,
// with errno, when none can be made. In the system's folder of temporary
// files.
std::FILE* OpenScratchFile();

// While one lives, the first Ctrl-C (SIGINT) asks the run to stop instead of
// killing the process; a second one kills it as usual. A process started
// with SIGINT ignored (a background job of a script) keeps ignoring it.
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Whether Ctrl-C came; safe from any thread.
  static bool Requested();
};

// The exit status of a run that Ctrl-C ended, as a shell reports a process
// killed by SIGINT.
inline constexpr int kExitInterrupted = 130;

}  // namespace dusk::cli
