// Runtime support: the small-block allocator that serves every allocation of
// the programs that link its replacement of the global operator new and
// operator delete (the batch tool and the allocator's tests; the library
// itself keeps the program's allocator).
//
// Requests of up to 16 bytes come from a 64 KiB static pool of 16-byte
// blocks, everything else from the C library's heap; alignments above 16
// come from the aligned heap. See small_block_allocator.h for the rules.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/lock.h"
#include "runtime/small_block_allocator.h"

namespace dusk {

namespace detail {
extern constinit SmallBlockAllocator processAllocator;
}  // namespace detail

// The process-wide allocator. It is never destroyed; its lock is destroyed by
// a static destructor at exit, and later calls run without it.
inline SmallBlockAllocator& ProcessAllocator() { return detail::processAllocator; }

inline void* Allocate(std::size_t n) { return ProcessAllocator().Allocate(n); }
inline void Release(void* p) { ProcessAllocator().Release(p); }

// For alignments above 16, which the pool and malloc do not promise. Null
// when there is no memory; blocks go back with ReleaseAligned only.
void* AllocateAligned(std::size_t n, std::size_t alignment);
void ReleaseAligned(void* p);

}  // namespace dusk
