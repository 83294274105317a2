// Allocation that reports failure with a null pointer instead of throwing,
// because no exception may cross the library's interfaces.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace dusk::platform {

// An array of n default-initialised elements, or null when there is no memory.
template <typename T>
std::unique_ptr<T[]> TryAllocArray(std::size_t n) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

// One object, or null when there is no memory.
template <typename T, typename... Args>
std::unique_ptr<T> TryMake(Args&&... args) {
  return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

}  // namespace dusk::platform
