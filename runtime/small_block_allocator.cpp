#include "runtime/small_block_allocator.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "runtime/poison.h"

namespace dusk {
namespace {

// malloc(0) may return null, which operator new would take for no memory.
void* HeapAllocate(std::size_t n) { return std::malloc(n == 0 ? 1 : n); }

[[noreturn]] void BadRelease() {
  std::fputs("dusk: released address is not a pool block in use\n", stderr);
  std::abort();
}

}  // namespace

void* SmallBlockAllocator::Allocate(std::size_t n) {
  // The lock guards only the pool, so large requests never touch it.
  if (n > kBlockSize) return HeapAllocate(n);
  Lock* lock = lock_.load(std::memory_order_acquire);
  if (!lock) {
    // Set while the lock is made: the lock's own memory, and requests of
    // threads that arrive meanwhile, come from the heap.
    if (creatingLock_.exchange(true, std::memory_order_acq_rel)) return HeapAllocate(n);
    lock = CreateLock();
    creatingLock_.store(false, std::memory_order_release);
  }
  void* block;
  {
    LockHolder hold(lock);
    block = TakeBlock(n);
  }
  return block ? block : HeapAllocate(n);
}

void SmallBlockAllocator::Release(void* p) {
  if (!Owns(p)) {
    std::free(p);
    return;
  }
  LockHolder hold(lock_.load(std::memory_order_acquire));
  ReturnBlock(p);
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

void* SmallBlockAllocator::TakeBlock(std::size_t n) {
  if (!poolReady_) SetUpPool();
  if (freeCount_ == 0) return nullptr;
  std::int32_t index = freeStack_[--freeCount_];
  handedOut_[index / 64] |= std::uint64_t{1} << (index % 64);
  unsigned char* block = pool_ + kBlockSize * index;
  // Only the bytes asked for, so a write past them is reported as well.
  UnpoisonRegion(block, n);
  return block;
}

void SmallBlockAllocator::ReturnBlock(void* p) {
  std::size_t offset = static_cast<unsigned char*>(p) - pool_;
  std::int32_t index = static_cast<std::int32_t>(offset / kBlockSize);
  std::uint64_t bit = std::uint64_t{1} << (index % 64);
  if (offset % kBlockSize != 0 || (handedOut_[index / 64] & bit) == 0) BadRelease();
  handedOut_[index / 64] &= ~bit;
  PoisonRegion(p, kBlockSize);
  freeStack_[freeCount_++] = index;
}

}  // namespace dusk
