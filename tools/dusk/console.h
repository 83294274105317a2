// What the dusk command needs of the terminal and of Ctrl-C, one file per
// platform (console_posix.cpp, console_win32.cpp).
#pragma once

namespace dusk::cli {

// The columns of the terminal standard error shows on; 80 when it cannot be told.
int TerminalColumns();

// Reads standard input as bytes: no line ends or end-of-file characters
// translated, so that NUL-separated lists pass whole.
void StandardInputAsBytes();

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
