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
#include <cstdlib>
#ifdef _WIN32
#include <malloc.h>
#endif

#include "runtime/lock.h"
#include "runtime/poison.h"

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
  // for the heap finds no memory there. Inline, like Release, because every
  // small request of the process runs through it.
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
#ifdef _WIN32
  // The 32-bit Windows heap aligns to 8 bytes only; its aligned blocks keep
  // the pool's 16.
  static void* HeapAllocate(std::size_t n) { return _aligned_malloc(n == 0 ? 1 : n, 16); }
#else
  static void* HeapAllocate(std::size_t n) { return std::malloc(n == 0 ? 1 : n); }
#endif
  static void HeapRelease(void* p);
  void* AllocateWithoutLock(std::size_t n);
  Lock* CreateLock();
  void* TakeBlock(std::size_t n);
  void ReturnBlock(void* p);
  void SetUpPool();
  [[noreturn]] static void BadRelease();

  alignas(kBlockSize) unsigned char pool_[kPoolSize] = {};
  std::int32_t freeStack_[kBlockCount] = {};
  // One byte per block, set while it is handed out: a plain store on the way
  // out and one compare on the way back.
  bool handedOut_[kBlockCount] = {};
  std::int32_t freeCount_ = 0;
  bool poolReady_ = false;
  std::atomic<Lock*> lock_{nullptr};
  std::atomic<bool> creatingLock_{false};
};

inline void* SmallBlockAllocator::Allocate(std::size_t n) {
  // The lock guards only the pool, so large requests never touch it.
  if (n > kBlockSize) return HeapAllocate(n);
  Lock* lock = lock_.load(std::memory_order_acquire);
  if (!lock) return AllocateWithoutLock(n);
  void* block;
  {
    LockHolder hold(lock);
    block = TakeBlock(n);
  }
  return block ? block : HeapAllocate(n);
}

inline void SmallBlockAllocator::Release(void* p) {
  if (!Owns(p)) {
    HeapRelease(p);
    return;
  }
  LockHolder hold(lock_.load(std::memory_order_acquire));
  ReturnBlock(p);
}

inline void* SmallBlockAllocator::TakeBlock(std::size_t n) {
  if (!poolReady_) SetUpPool();
  if (freeCount_ == 0) return nullptr;
  std::int32_t index = freeStack_[--freeCount_];
  handedOut_[index] = true;
  unsigned char* block = pool_ + kBlockSize * index;
  // Only the bytes asked for, so a write past them is reported as well.
  UnpoisonRegion(block, n);
  return block;
}

inline void SmallBlockAllocator::ReturnBlock(void* p) {
  std::size_t offset = static_cast<unsigned char*>(p) - pool_;
  std::int32_t index = static_cast<std::int32_t>(offset / kBlockSize);
  if (offset % kBlockSize != 0 || !handedOut_[index]) BadRelease();
  handedOut_[index] = false;
  PoisonRegion(p, kBlockSize);
  freeStack_[freeCount_++] = index;
}

}  // namespace dusk
