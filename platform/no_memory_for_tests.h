// Test support for programs that show what happens without memory. A test
// program that links no_memory_for_tests.cpp routes every replaceable
// allocation form to the C heap, so that the forms stay paired with one
// another, and its non-throwing forms fail while a NoMemory object lives.
#pragma once

namespace dusk::platform::testing {

class NoMemory {
 public:
  NoMemory();
  ~NoMemory();
  NoMemory(const NoMemory&) = delete;
  NoMemory& operator=(const NoMemory&) = delete;
};

}  // namespace dusk::platform::testing
