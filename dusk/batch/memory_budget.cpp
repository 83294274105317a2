/*
 * Hands out memory in ticket order under one mutex: Acquire queues and waits for room, while Grow
 * and Release move the same sum.
 */
#include "dusk/batch/memory_budget.h"

#include <algorithm>

namespace dusk {

void MemoryBudget::Acquire(std::uint64_t bytes) {
  std::unique_lock lock(mutex_);
  const std::uint64_t ticket = nextTicket_++;
  changed_.wait(lock, [&] {
    // Grow can push used_ past total_; the min then makes the room 0 instead of letting it wrap.
    return serving_ == ticket && (used_ == 0 || bytes <= total_ - std::min(used_, total_));
  });
  used_ += bytes;
  ++serving_;
  changed_.notify_all();
}

void MemoryBudget::Grow(std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  used_ += bytes;
}

void MemoryBudget::Release(std::uint64_t bytes) {
  {
    std::lock_guard lock(mutex_);
    used_ -= bytes;
  }
  changed_.notify_all();
}

std::uint64_t MemoryBudget::InFlight() const {
  std::lock_guard lock(mutex_);
  return used_;
}

std::uint64_t MemoryBudget::Waiting() const {
  std::lock_guard lock(mutex_);
  return nextTicket_ - serving_;
}

}  // namespace dusk
