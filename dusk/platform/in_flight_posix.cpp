#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "dusk/platform/in_flight.h"

namespace dusk::platform {
namespace {

// A slot is claimed by a writer (kFilling) while it copies its name in, and
// by the handler (kRemoving) before it reads the name, so neither ever reads
// a name the other is changing. More slots than a process has writers at
// once: the batch job has one per processor.
enum : int { kFree, kFilling, kReady, kRemoving };
constexpr int kSlots = 256;

struct Slot {
  std::atomic<int> state{kFree};
  char name[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "claimed from a signal handler");

Slot slots[kSlots];

void OnSignal(int signal) {
  for (Slot& slot : slots) {
    int ready = kReady;
    if (slot.state.compare_exchange_strong(ready, kRemoving)) ::unlink(slot.name);
  }
  ::_exit(128 + signal);
}

void InstallHandlers() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) != 0) continue;
    if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace

int RegisterInFlight(const std::string& name) {
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  if (name.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int free = kFree;
    if (!slots[i].state.compare_exchange_strong(free, kFilling)) continue;
    std::memcpy(slots[i].name, name.c_str(), name.size() + 1);
    slots[i].state.store(kReady);
    return i;
  }
  return -1;
}

void ReleaseInFlight(int slot) {
  if (slot < 0) return;
  int ready = kReady;
  if (slots[slot].state.compare_exchange_strong(ready, kFree)) return;
  // The handler has the name and ends the process; this thread goes no
  // further, so that it cannot reuse the slot under the handler.
  for (;;) ::pause();
}

}  // namespace dusk::platform
