// Every replaceable form of the global operator new and operator delete,
// served by the small-block allocator. All forms go through it, so a block
// always goes back to where it came from whichever form releases it; only
// alignments above 16 use the aligned heap, and their delete forms say so.
#include <cstddef>
#include <new>

#include "runtime/runtime.h"

namespace {

constexpr std::size_t kPoolAlignment = dusk::SmallBlockAllocator::kBlockSize;
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ <= kPoolAlignment);

bool NeedsAlignedHeap(std::align_val_t alignment) {
  return static_cast<std::size_t>(alignment) > kPoolAlignment;
}

void* TryAllocate(std::size_t n, std::align_val_t alignment) {
  if (NeedsAlignedHeap(alignment)) {
    return dusk::AllocateAligned(n, static_cast<std::size_t>(alignment));
  }
  return dusk::Allocate(n);
}

// Tries again as long as a new-handler frees memory, as operator new must.
void* AllocateOrThrow(std::size_t n, std::align_val_t alignment) {
  for (;;) {
    if (void* p = TryAllocate(n, alignment)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* AllocateOrNull(std::size_t n, std::align_val_t alignment) noexcept {
  try {
    return AllocateOrThrow(n, alignment);
  } catch (...) {
    return nullptr;
  }
}

void Release(void* p, std::align_val_t alignment) noexcept {
  if (NeedsAlignedHeap(alignment)) {
    dusk::ReleaseAligned(p);
  } else {
    dusk::Release(p);
  }
}

constexpr std::align_val_t kDefault{kPoolAlignment};

}  // namespace

void* operator new(std::size_t n) { return AllocateOrThrow(n, kDefault); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n, kDefault); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return AllocateOrNull(n, kDefault);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return AllocateOrNull(n, kDefault);
}
void* operator new(std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateOrNull(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateOrNull(n, a);
}

void operator delete(void* p) noexcept { Release(p, kDefault); }
void operator delete[](void* p) noexcept { Release(p, kDefault); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p, kDefault); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p, kDefault); }
void operator delete(void* p, std::size_t) noexcept { Release(p, kDefault); }
void operator delete[](void* p, std::size_t) noexcept { Release(p, kDefault); }
void operator delete(void* p, std::align_val_t a) noexcept { Release(p, a); }
void operator delete[](void* p, std::align_val_t a) noexcept { Release(p, a); }
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept { Release(p, a); }
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept {
  Release(p, a);
}
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { Release(p, a); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept { Release(p, a); }
