// Serves requests of up to 16 bytes from a static pool of 4096 blocks of 16
// bytes, and everything else, and small requests once the pool is exhausted,
// from the C library's heap. Release finds where a block came from by its
// address alone; no block carries a header.
//
// The free blocks form a stack: the block released last is handed out next,
// and from a fresh start the last block of the pool comes first. The pool is
// guarded by a lock that the first small request creates. The lock can be
// destroyed (the process-wide allocator does so at exit); later calls run
// without one, and the next small request creates a new lock.
//
// Releasing an address inside the pool that is not a block currently handed
// out (a block released twice, or a pointer into the middle of a block) stops
// the process with a message: either would hand one block to two owners.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "runtime/lock.h"

namespace dusk {

class SmallBlockAllocator {
 public:
  static constexpr std::size_t kBlockSize = 16;
  static constexpr std::int32_t kBlockCount = 4096;
  static constexpr std::size_t kPoolSize = kBlockSize * kBlockCount;

  // Constant: the process-wide allocator works before any constructor runs.
  constexpr SmallBlockAllocator() = default;
  SmallBlockAllocator(const SmallBlockAllocator&) = delete;
  SmallBlockAllocator& operator=(const SmallBlockAllocator&) = delete;

  // At least n bytes, not cleared, 16-byte aligned; null only when a request
  // for the heap finds no memory there.
  void* Allocate(std::size_t n);
  // Null does nothing.
  void Release(void* p);

  // The lock is not destroyed with the allocator, so an owner that is not
  // the process-wide allocator calls this before it goes.
  void DestroyLock();
  bool HasLock() const { return lock_.load(std::memory_order_acquire) != nullptr; }

  bool Owns(const void* p) const {
    return reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(pool_) <
           kPoolSize;
  }
  const void* PoolStart() const { return pool_; }
  // Pool blocks not handed out.
  std::int32_t FreeCount();

 private:
  Lock* EnterLock();
  Lock* CreateLock();
  void* TakeBlock(std::size_t n);
  void ReturnBlock(void* p);
  void SetUpPool();

  alignas(kBlockSize) unsigned char pool_[kPoolSize] = {};
  std::int32_t freeStack_[kBlockCount] = {};
  // One bit per block, set while it is handed out.
  std::uint64_t handedOut_[kBlockCount / 64] = {};
  std::int32_t freeCount_ = 0;
  bool poolReady_ = false;
  std::atomic<Lock*> lock_{nullptr};
  std::atomic<bool> creatingLock_{false};
};

}  // namespace dusk
