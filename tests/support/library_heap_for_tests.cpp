/*
 * Puts a filter in front of glibc's heap: malloc, calloc and realloc ask Refuse first and return
 * null when it says so, otherwise they pass the call on to the __libc_ functions. The C++
 * operators call those functions directly, so they are neither counted nor refused. The counters
 * are shared by the whole process, so LibraryHeapFailure objects must not overlap: a second one
 * restarts the count, and the end of either disarms both.
 */
#include "tests/support/library_heap_for_tests.h"

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<bool> g_armed{false};
std::atomic<std::size_t> g_count{0};
std::atomic<std::size_t> g_nth{0};
std::atomic<bool> g_failed{false};

// Whether this allocation is the one to fail; counts it while armed.
bool Refuse() {
  if (!g_armed.load(std::memory_order_relaxed)) return false;
  // fetch_add gives the count before this call: with nth 2, the third call gets 2 and fails, and
  // later calls get 3 and up.
  if (g_count.fetch_add(1) != g_nth.load()) return false;
  g_failed = true;
  return true;
}

void* Allocate(std::size_t n) {
  void* p = __libc_malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace dusk::platform::testing {

LibraryHeapFailure::LibraryHeapFailure(std::size_t nth) {
  g_count = 0;
  g_nth = nth;
  g_failed = false;
  // Armed last, so that no call is counted against the former index.
  g_armed = true;
}
LibraryHeapFailure::~LibraryHeapFailure() { g_armed = false; }
std::size_t LibraryHeapFailure::Count() const { return g_count; }
bool LibraryHeapFailure::Failed() const { return g_failed; }

}  // namespace dusk::platform::testing

extern "C" {
void* malloc(std::size_t size) { return Refuse() ? nullptr : __libc_malloc(size); }
void* calloc(std::size_t count, std::size_t size) {
  return Refuse() ? nullptr : __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
  // A refused realloc leaves the old block valid and still the caller's.
  return Refuse() ? nullptr : __libc_realloc(block, size);
}
void free(void* block) { __libc_free(block); }
}

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return __libc_malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return __libc_malloc(n == 0 ? 1 : n);
}
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
