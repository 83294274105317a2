// The allocator's lock: one platform mutex. Entering through LockHolder
// accepts a missing lock, because the allocator runs without one before its
// lock exists and after it has been destroyed at exit.
#pragma once

#include "dusk/platform/lock.h"

namespace dusk {

class Lock {
 public:
  Lock() = default;
  virtual ~Lock() = default;
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  void Enter() noexcept { mutex_.Enter(); }
  void Leave() noexcept { mutex_.Leave(); }

 private:
  platform::Mutex mutex_;
};

// Holds a lock, if there is one, for the holder's scope.
class LockHolder {
 public:
  explicit LockHolder(Lock* lock) noexcept : lock_(lock) {
    if (lock_) lock_->Enter();
  }
  ~LockHolder() {
    if (lock_) lock_->Leave();
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  Lock* lock_;
};

}  // namespace dusk
