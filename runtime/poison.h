// Marks free pool blocks for AddressSanitizer, so that a read or write of a
// released small block is reported like a use after free. Without the
// sanitizer these do nothing.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define DUSK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DUSK_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(DUSK_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace dusk {

#if defined(DUSK_ADDRESS_SANITIZER)
inline constexpr bool kAddressSanitizer = true;
inline void PoisonRegion(const void* p, std::size_t n) { __asan_poison_memory_region(p, n); }
inline void UnpoisonRegion(const void* p, std::size_t n) { __asan_unpoison_memory_region(p, n); }
#else
inline constexpr bool kAddressSanitizer = false;
inline void PoisonRegion(const void*, std::size_t) {}
inline void UnpoisonRegion(const void*, std::size_t) {}
#endif

}  // namespace dusk
