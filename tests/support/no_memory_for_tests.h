// Test support for programs that show what happens without memory. A test
// program that links no_memory_for_tests.cpp routes every replaceable
// allocation form to the C heap, so that the forms stay paired with one
// another, and its non-throwing forms fail while a NoMemory object lives,
// or while a MemoryBudget lives and the block would take the bytes held
// through these forms past the budget.
#pragma once

#include <cstddef>

namespace dusk::platform::testing {

class NoMemory {
 public:
  NoMemory();
  ~NoMemory();
  NoMemory(const NoMemory&) = delete;
  NoMemory& operator=(const NoMemory&) = delete;
};

// Allows the non-throwing forms bytes more than is held when it is made.
class MemoryBudget {
 public:
  explicit MemoryBudget(std::size_t bytes);
  ~MemoryBudget();
  // The largest block asked of the non-throwing forms while it lives,
  // granted or not.
  static std::size_t LargestRequest();
  // The most bytes held through every form, throwing ones too, above what
  // was held when it was made, while it lives: what a piece of code needs
  // at its peak, whichever allocations it makes.
  static std::size_t PeakAbove();
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;
};

}  // namespace dusk::platform::testing
