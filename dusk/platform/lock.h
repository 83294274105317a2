// A mutual-exclusion lock for critical sections of a few instructions, such as
// the allocator's. Creating, entering and leaving it never allocate, so the
// allocator can build one from inside operator new.
//
// On POSIX, while the process runs a single thread, entering needs no atomic
// read-modify-write (no other thread can race for the lock, and starting a
// thread publishes the lock's state to it); otherwise it takes one atomic
// exchange. Leaving is one plain store. A thread that finds the lock held
// spins briefly and then yields the processor until the lock is free, which
// suits short critical sections only.
#pragma once

#include <atomic>

namespace dusk::platform {

#ifdef _WIN32
// On Windows the lock is a critical section of the kernel, kept in storage
// of its size.
class Mutex {
 public:
  Mutex() noexcept;
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  // Not recursive: a thread that holds the lock must not enter it again.
  void Enter() noexcept;
  void Leave() noexcept;

 private:
  alignas(void*) unsigned char section_[6 * sizeof(void*)];
};
#else
// Non-zero while the process has never started a second thread (it stays zero
// where the system cannot tell).
extern const char* const singleThreaded;

class Mutex {
 public:
  constexpr Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  // Not recursive: a thread that holds the lock must not enter it again.
  void Enter() noexcept {
    if (*singleThreaded) {
      held_.store(true, std::memory_order_relaxed);
    } else if (held_.exchange(true, std::memory_order_acquire)) {
      EnterContended();
    }
  }
  void Leave() noexcept { held_.store(false, std::memory_order_release); }

 private:
  void EnterContended() noexcept;

  std::atomic<bool> held_{false};
};
#endif

}  // namespace dusk::platform
