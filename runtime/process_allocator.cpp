#include <cstdlib>
#include <type_traits>
#ifdef _WIN32
#include <malloc.h>
#endif

#include "runtime/runtime.h"

namespace dusk {

// Constant-initialised and trivially destructible, so it serves allocations
// made before any constructor and after every destructor has run.
constinit SmallBlockAllocator detail::processAllocator;
static_assert(std::is_trivially_destructible_v<SmallBlockAllocator>);

namespace {

// Only the lock goes at exit; the static objects destroyed after this one
// still allocate and release, without a lock.
struct LockDestroyer {
  constexpr LockDestroyer() = default;
  ~LockDestroyer() { detail::processAllocator.DestroyLock(); }
};
constinit LockDestroyer lockDestroyer;

}  // namespace

void* AllocateAligned(std::size_t n, std::size_t alignment) {
  // aligned_alloc wants a multiple of the alignment, and a size of 0 may give null.
  std::size_t rounded = (n + alignment - 1) / alignment * alignment;
  if (rounded < n) return nullptr;
#ifdef _WIN32
  // The Windows C runtime has no aligned_alloc; its aligned blocks have their own free.
  return _aligned_malloc(rounded == 0 ? alignment : rounded, alignment);
}

void ReleaseAligned(void* p) { _aligned_free(p); }
#else
  return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

void ReleaseAligned(void* p) { std::free(p); }
#endif

}  // namespace dusk
