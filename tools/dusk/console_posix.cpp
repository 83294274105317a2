#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "tools/dusk/console.h"

namespace dusk::cli {
namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

struct sigaction previous;
bool installed = false;

void OnInterrupt(int) { interrupted.store(true); }

}  // namespace

int TerminalColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col != 0) return size.ws_col;
  return 80;
}

// The C library makes it unnamed (O_TMPFILE) or removes its name at once.
std::FILE* OpenScratchFile() { return std::tmpfile(); }

void StandardInputAsBytes() {}

InterruptWatch::InterruptWatch() {
  struct sigaction action {};
  if (::sigaction(SIGINT, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read of the list waiting on a terminal or a pipe ends.
  action.sa_flags = SA_RESETHAND;
  installed = ::sigaction(SIGINT, &action, nullptr) == 0;
}

InterruptWatch::~InterruptWatch() {
  if (installed) ::sigaction(SIGINT, &previous, nullptr);
  installed = false;
}

bool InterruptWatch::Requested() { return interrupted.load(); }

}  // namespace dusk::cli
