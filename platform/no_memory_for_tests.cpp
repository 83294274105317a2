/*
 * Replaces the global allocation operators with malloc and free, so every form shown here can be
 * released by any delete below. While a NoMemory object lives, a shared flag makes the nothrow
 * forms return null; the throwing forms keep working.
 */
#include "platform/no_memory_for_tests.h"

#include <cstdlib>
#include <new>

namespace {

bool g_failNothrow = false;

void* Allocate(std::size_t n) {
  // Asking for at least one byte keeps null meaning failure only, as operator new must not return
  // null for size 0.
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* TryAllocate(std::size_t n) noexcept {
  return g_failNothrow ? nullptr : std::malloc(n == 0 ? 1 : n);
}

}  // namespace

namespace dusk::platform::testing {

NoMemory::NoMemory() { g_failNothrow = true; }
NoMemory::~NoMemory() { g_failNothrow = false; }

}  // namespace dusk::platform::testing

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return TryAllocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return TryAllocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
