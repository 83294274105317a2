/*
 * Replaces the C++ allocation operators with ones that record each block's size in front of it, so
 * that g_held can follow what is in use. The throwing forms go through Allocate, which ignores
 * NoMemory and the budget; the non-throwing ones go through TryAllocate, which obeys both. Both
 * end in Block, and Free undoes its work for every delete form. The limits are global, so objects
 * of one class must not overlap.
 */
#include "tests/support/no_memory_for_tests.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

// Each block starts with its size, so that a budget can count what is held;
// 16 bytes keep the C heap's alignment.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

bool g_failNothrow = false;
std::atomic<std::size_t> g_held{0};
std::size_t g_budgetEnd = kUnlimited;
std::size_t g_largest = 0;
std::size_t g_budgetStart = 0;
std::atomic<std::size_t> g_peak{0};

void* Block(std::size_t n) noexcept {
  if (n == 0) n = 1;
  // Without this, adding the header could wrap round to a tiny block.
  if (n > kUnlimited - kHeader) return nullptr;
  void* base = std::malloc(n + kHeader);
  if (base == nullptr) return nullptr;
  *static_cast<std::size_t*>(base) = n;
  const std::size_t held = g_held += n;
  // A failed exchange reloads peak, so the loop ends once this total is stored or another thread's
  // is as high.
  for (std::size_t peak = g_peak.load();
       held > peak && !g_peak.compare_exchange_weak(peak, held);) {
  }
  return static_cast<char*>(base) + kHeader;
}

void Free(void* p) noexcept {
  if (p == nullptr) return;
  char* base = static_cast<char*>(p) - kHeader;
  g_held -= *reinterpret_cast<std::size_t*>(base);
  std::free(base);
}

void* Allocate(std::size_t n) {
  void* p = Block(n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* TryAllocate(std::size_t n) noexcept {
  if (g_budgetEnd != kUnlimited && n > g_largest) g_largest = n;
  // The throwing forms can pass the budget, and min then leaves 0 instead of wrapping. With 1000
  // held and a budget of 100 the end is 1100: at 1040 held, 60 bytes pass and 61 fail.
  if (g_failNothrow || n > g_budgetEnd - std::min(g_held.load(), g_budgetEnd)) return nullptr;
  return Block(n);
}

}  // namespace

namespace dusk::platform::testing {

NoMemory::NoMemory() { g_failNothrow = true; }
NoMemory::~NoMemory() { g_failNothrow = false; }

MemoryBudget::MemoryBudget(std::size_t bytes) {
  g_largest = 0;
  g_budgetStart = g_held;
  g_peak = g_budgetStart;
  // A sum that would overflow becomes kUnlimited, which also stops g_largest from being recorded.
  g_budgetEnd = bytes > kUnlimited - g_held ? kUnlimited : g_held + bytes;
}
MemoryBudget::~MemoryBudget() { g_budgetEnd = kUnlimited; }
std::size_t MemoryBudget::LargestRequest() { return g_largest; }
std::size_t MemoryBudget::PeakAbove() { return g_peak - std::min(g_peak.load(), g_budgetStart); }

}  // namespace dusk::platform::testing

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return TryAllocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return TryAllocate(n); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
