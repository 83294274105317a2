// The memory shared by the pictures the workers load at once. A worker asks
// for its picture's share before loading and waits while the pictures in
// flight leave too little; a share larger than the whole budget is granted
// when nothing else is in flight, so that picture runs alone. Requests are
// served in the order they came, so a large picture is not starved by a
// stream of small ones.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace dusk {

class MemoryBudget {
 public:
  explicit MemoryBudget(std::uint64_t total) : total_(total) {}

  // Blocks until bytes fit (or nothing else is in flight), then takes them.
  void Acquire(std::uint64_t bytes);
  // Takes bytes at once: memory a picture already holds beyond its share.
  void Grow(std::uint64_t bytes);
  void Release(std::uint64_t bytes);

  std::uint64_t InFlight() const;
  // Requests not yet served.
  std::uint64_t Waiting() const;

 private:
  const std::uint64_t total_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t used_ = 0;
  std::uint64_t nextTicket_ = 0;
  std::uint64_t serving_ = 0;
};

// One picture's share, given back when it goes.
class BudgetShare {
 public:
  BudgetShare(MemoryBudget& budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {
    budget_.Acquire(bytes_);
  }
  ~BudgetShare() { budget_.Release(bytes_); }
  BudgetShare(const BudgetShare&) = delete;
  BudgetShare& operator=(const BudgetShare&) = delete;

  // Raises the share to bytes when the picture turned out larger.
  void AtLeast(std::uint64_t bytes) {
    if (bytes <= bytes_) return;
    budget_.Grow(bytes - bytes_);
    bytes_ = bytes;
  }
  // Raises the share by bytes.
  void Add(std::uint64_t bytes) { AtLeast(bytes_ + bytes); }

 private:
  MemoryBudget& budget_;
  std::uint64_t bytes_;
};

}  // namespace dusk
