// Test support for the decoding libraries' own lack of memory. A test
// program that links library_heap_for_tests.cpp takes the C heap's malloc,
// calloc and realloc over (glibc only, and never with a sanitizer, which
// takes them over itself), so that one chosen call of them fails, as the
// libraries would see it when the memory runs out. The allocation operators
// take their memory past that hook: only what calls the C heap directly (the
// libraries, not the library's TryAllocArray) sees the failure.
#pragma once

#include <cstddef>

namespace dusk::platform::testing {

// While it lives, counts the C heap's allocations and fails the one of
// index nth (0 is the first), and no other.
class LibraryHeapFailure {
 public:
  explicit LibraryHeapFailure(std::size_t nth);
  ~LibraryHeapFailure();
  // How many allocations were asked for since it was made.
  std::size_t Count() const;
  // Whether the chosen one came, and failed.
  bool Failed() const;
  LibraryHeapFailure(const LibraryHeapFailure&) = delete;
  LibraryHeapFailure& operator=(const LibraryHeapFailure&) = delete;
};

// An index no count reaches: counts without failing any.
inline constexpr std::size_t kNoFailure = static_cast<std::size_t>(-1);

}  // namespace dusk::platform::testing
