#include "runtime/small_block_allocator.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace dusk {

void* SmallBlockAllocator::AllocateWithoutLock(std::size_t n) {
  // Set while the lock is made: the lock's own memory, and requests of
  // threads that arrive meanwhile, come from the heap.
  if (creatingLock_.exchange(true, std::memory_order_acq_rel)) return HeapAllocate(n);
  Lock* lock = CreateLock();
  creatingLock_.store(false, std::memory_order_release);
  void* block;
  {
    LockHolder hold(lock);
    block = TakeBlock(n);
  }
  return block ? block : HeapAllocate(n);
}

// Out of line: the compiler cannot tell that an address reaching it lies
// outside the pool, and warns about freeing a member otherwise.
#ifdef _WIN32
void SmallBlockAllocator::HeapRelease(void* p) { _aligned_free(p); }
#else
void SmallBlockAllocator::HeapRelease(void* p) { std::free(p); }
#endif

void SmallBlockAllocator::BadRelease() {
  std::fputs("dusk: released address is not a pool block in use\n", stderr);
  std::abort();
}

Lock* SmallBlockAllocator::CreateLock() {
  // Another thread may have finished making the lock between our first look
  // and our claim of the creating flag.
  if (Lock* lock = lock_.load(std::memory_order_acquire)) return lock;
  void* memory = Allocate(sizeof(Lock));
  if (!memory) return nullptr;  // run without a lock rather than fail
  Lock* lock = ::new (memory) Lock;
  lock_.store(lock, std::memory_order_release);
  return lock;
}

void SmallBlockAllocator::DestroyLock() {
  Lock* lock = lock_.exchange(nullptr, std::memory_order_acq_rel);
  if (!lock) return;
  lock->~Lock();
  Release(lock);
}

std::int32_t SmallBlockAllocator::FreeCount() {
  LockHolder hold(lock_.load(std::memory_order_acquire));
  return poolReady_ ? freeCount_ : kBlockCount;
}

void SmallBlockAllocator::SetUpPool() {
  for (std::int32_t i = 0; i < kBlockCount; ++i) freeStack_[i] = i;
  freeCount_ = kBlockCount;
  PoisonRegion(pool_, kPoolSize);
  poolReady_ = true;
}

}  // namespace dusk
