#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "tools/pack_signals.h"

namespace dusk::pack {
namespace {

sigset_t Held() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// Holds nest (ReplaceFile under a command's hold): only the outermost one
// blocks, puts back the mask it found and ends the process.
thread_local int depth = 0;
thread_local sigset_t previous;

}  // namespace

SignalHold::SignalHold() {
  if (depth++ > 0) return;
  const sigset_t set = Held();
  blocked_ = ::pthread_sigmask(SIG_BLOCK, &set, &previous) == 0;
}

SignalHold::~SignalHold() {
  --depth;
  if (!blocked_) return;
  const sigset_t set = Held();
  const timespec now{0, 0};
  const int signal = ::sigtimedwait(&set, nullptr, &now);
  if (signal > 0) {
    std::fflush(nullptr);
    ::_exit(128 + signal);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

bool SignalHold::Pending() {
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1 ||
         sigismember(&pending, SIGHUP) == 1;
}

}  // namespace dusk::pack
