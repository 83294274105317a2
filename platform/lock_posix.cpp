#include <sched.h>

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#endif

#include "platform/lock.h"

namespace dusk::platform {
namespace {

// Waiting on the processor first: the holder is usually about to leave.
constexpr int kSpins = 64;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// True only while no second thread has ever started.
inline bool SingleThreaded() {
#if __has_include(<sys/single_threaded.h>)
  return __libc_single_threaded;
#else
  return false;
#endif
}

}  // namespace

void Mutex::Enter() noexcept {
  if (SingleThreaded()) {
    held_.store(true, std::memory_order_relaxed);
    return;
  }
  if (held_.exchange(true, std::memory_order_acquire)) EnterContended();
}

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
