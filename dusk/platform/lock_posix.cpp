#include <sched.h>

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#endif

#include "dusk/platform/lock.h"

namespace dusk::platform {
namespace {

// Waiting on the processor first: the holder is usually about to leave.
constexpr int kSpins = 64;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

#if !__has_include(<sys/single_threaded.h>)
constexpr char kNeverKnown = 0;
#endif

}  // namespace

#if __has_include(<sys/single_threaded.h>)
const char* const singleThreaded = &__libc_single_threaded;
#else
const char* const singleThreaded = &kNeverKnown;
#endif

void Mutex::EnterContended() noexcept {
  for (int round = 0;; ++round) {
    // Reading first keeps the line shared while the holder works.
    if (!held_.load(std::memory_order_relaxed) &&
        !held_.exchange(true, std::memory_order_acquire)) {
      return;
    }
    if (round < kSpins) {
      Pause();
    } else {
      sched_yield();
    }
  }
}

}  // namespace dusk::platform
